#include "ui/tune/tune_map_editor.h"

#include "tune/cal_layout.h"
#include "ui/tune/tune_grid_models.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace th {
namespace {

constexpr int kLabelColumnWidth = 80;
constexpr int kColumnWidth = 40;
constexpr int kLabelRowHeight = 21;
constexpr int kRowHeight = 19;
constexpr int kMarkerPen = 4;
// Room around a cell's and a label's text: their usual sizes leave at least this much.
constexpr int kCellPadding = 4;
constexpr int kLabelPadding = 6;
// A cell's text keeps at least this much from the grid lines where the style's own margins
// would leave too little room for it.
constexpr int kTightMargin = 1;

std::optional<MapKey> EndingKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return MapKey::Enter;
    case Qt::Key_Up:
        return MapKey::Up;
    case Qt::Key_Down:
        return MapKey::Down;
    case Qt::Key_Escape:
        return MapKey::Escape;
    default:
        return std::nullopt;
    }
}

// The pen the style draws an item's text in.
QColor TextColour(const QStyleOptionViewItem& item)
{
    QPalette::ColorGroup group
        = item.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !item.state.testFlag(QStyle::State_Active))
        group = QPalette::Inactive;
    return item.palette.color(group,
        item.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
}

// The widest text any cell of any map can show (VE's 127.5 in most fonts).
int WidestCellText(const QFontMetrics& metrics)
{
    int widest = 0;
    for (const CalMapInfo& map : kCalMaps) {
        for (int byte = 0; byte <= 255; ++byte) {
            const QString text
                = QString::fromStdString(MapCellText(static_cast<std::uint8_t>(byte), map));
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
    }
    return widest;
}

} // namespace

TuneCellDelegate::TuneCellDelegate(Grid grid, QObject* parent)
    : QStyledItemDelegate(parent)
    , grid_(grid)
{
}

QWidget* TuneCellDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (grid_ == Grid::Map && line != nullptr) {
        auto* model = qobject_cast<MapGridModel*>(const_cast<QAbstractItemModel*>(index.model()));
        const QPersistentModelIndex cell(index);
        connect(line, &QLineEdit::textEdited, this, [model, cell](const QString& text) {
            if (model != nullptr)
                model->cellTextChanged(cell, text);
        });
    }
    return editor;
}

void TuneCellDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // A map cell stores nothing on leaving it: its pending edit ends on a key only.
    if (grid_ == Grid::Table)
        QStyledItemDelegate::setModelData(editor, model, index);
}

void TuneCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // A cell in its own font (a change on its way) is drawn by the style, as are the editor's.
    const bool ownFont = widget != nullptr && item.font != widget->font();
    if (grid_ != Grid::Map || ownFont || item.state.testFlag(QStyle::State_Editing)) {
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        return;
    }
    // The style draws the cell without its text (background, selection, focus), and the text
    // goes where and as the style draws it.
    QStyleOptionViewItem bare(item);
    bare.text.clear();
    bare.features &= ~QStyleOptionViewItem::HasDisplay;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &bare, widget);
    // The usual 40-pixel cell is narrower than the style's margins and 127.5 together: such a
    // value is drawn closer to the grid lines; the others stay as the style draws them.
    const int used
        = textWidth(item.font, item.text) > area.width() - 2 * margin ? kTightMargin : margin;
    const QRect textRect = area.adjusted(used, 0, -used, 0);
    const int cell = index.row() * kMapSize + index.column();
    if (!texts_.layOut(item, textRect, cell)) {
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        return;
    }
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
    painter->save();
    painter->setClipRect(item.rect);
    painter->setPen(TextColour(item));
    texts_.draw(*painter, textRect, cell);
    painter->restore();
}

int TuneCellDelegate::textWidth(const QFont& font, const QString& text) const
{
    // A map holds few distinct values: each is measured once per font.
    if (widthsFont_ != font) {
        widthsFont_ = font;
        widths_.clear();
    }
    auto known = widths_.constFind(text);
    if (known == widths_.constEnd())
        known = widths_.insert(text, QFontMetrics(font).horizontalAdvance(text));
    return *known;
}

bool TuneCellDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(watched);
    if (editor == nullptr || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<MapKey> ending = EndingKey(key->key());
    if (grid_ == Grid::Table) {
        if (ending != MapKey::Escape)
            return QStyledItemDelegate::eventFilter(watched, event);
        // Esc commits as Enter does.
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
        return true;
    }
    if (!ending || key->modifiers().testFlag(Qt::ControlModifier))
        return QStyledItemDelegate::eventFilter(watched, event);
    emit closeEditor(editor, NoHint);
    emit mapKey(*ending);
    return true;
}

MarkerOverlay::MarkerOverlay(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("liveMarker"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void MarkerOverlay::setToCells(const QTransform& toCells)
{
    toCells_ = toCells;
    update();
}

QRect MarkerOverlay::outline(const MarkerBox& box) const
{
    return toCells_.mapRect(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)));
}

QRect MarkerOverlay::paintedRect(const MarkerBox& box) const
{
    const int pen = kMarkerPen / 2 + 1;
    return outline(box).adjusted(-pen, -pen, pen, pen);
}

void MarkerOverlay::moveTo(const LiveMarker::Repaint& repaint)
{
    if (!repaint.moved())
        return;
    box_ = repaint.current;
    if (repaint.previous)
        update(paintedRect(*repaint.previous));
    update(paintedRect(repaint.current));
}

void MarkerOverlay::paintEvent(QPaintEvent* /*event*/)
{
    if (!box_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::blue, kMarkerPen));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(outline(*box_));
}

MapEditor::MapEditor(QWidget* parent)
    : QTableView(parent)
    , delegate_(new TuneCellDelegate(TuneCellDelegate::Grid::Map, this))
    , marker_(new MarkerOverlay(this))
{
    setObjectName(QStringLiteral("NTabEd1"));
    setItemDelegate(delegate_);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
        | QAbstractItemView::EditKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCornerButtonEnabled(false);
    // Tab leaves the grid for the next control; the arrow keys move between the cells.
    setTabKeyNavigation(false);
    fitCellsToFont();
    marker_->raise();
}

// The usual cell sizes, larger where a larger system font needs more room for a value.
void MapEditor::fitCellsToFont()
{
    const QFontMetrics metrics = fontMetrics();
    // Room for the widest value with the narrow margins and the grid line.
    const int column = std::max(kColumnWidth, WidestCellText(metrics) + kCellPadding);
    const int row = std::max(kRowHeight, metrics.height() + kCellPadding);
    const int labelRow = std::max(kLabelRowHeight, metrics.height() + kLabelPadding);
    verticalHeader()->setFixedWidth(kLabelColumnWidth);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(row);
    verticalHeader()->setMinimumSectionSize(row);
    horizontalHeader()->setFixedHeight(labelRow);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(column);
    horizontalHeader()->setMinimumSectionSize(column);
    setFixedSize(kLabelColumnWidth + kMapSize * column, labelRow + kMapSize * row);
    // The marker's box is given for the usual cells: carry it onto the cells as drawn.
    QTransform toCells;
    toCells.translate(kLabelColumnWidth, labelRow);
    toCells.scale(double(column) / kColumnWidth, double(row) / kRowHeight);
    toCells.translate(-kLabelColumnWidth, -kLabelRowHeight);
    marker_->setToCells(toCells);
}

void MapEditor::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    marker_->raise();
}

void MapEditor::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    marker_->setGeometry(rect());
}

std::optional<MapSelection> MapEditor::displaySelection() const
{
    const QModelIndexList cells
        = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
    if (cells.isEmpty()) {
        const QModelIndex current = currentIndex();
        if (!current.isValid())
            return std::nullopt;
        return MapSelection{
            current.row() + 1, current.column() + 1, current.row() + 1, current.column() + 1};
    }
    MapSelection s{kMapSize, kMapSize, 1, 1};
    for (const QModelIndex& cell : cells) {
        s.top = std::min(s.top, cell.row() + 1);
        s.bottom = std::max(s.bottom, cell.row() + 1);
        s.left = std::min(s.left, cell.column() + 1);
        s.right = std::max(s.right, cell.column() + 1);
    }
    return s;
}

void MapEditor::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (ctrl && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        if (const auto selection = displaySelection())
            emit blockAdjustRequested(*selection, event->key() == Qt::Key_Up);
        event->accept(); // swallowed, whatever came of it
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace th
