/*
 * Builds the tune window as a form of fixed-position children: transfer buttons, page radio
 * buttons, parameter inputs, the table grids in a scroll box, the map editor, readouts and a
 * status line. The form is wrapped in a scroll area sized to the screen. User edits go to the tune
 * editor; map edits are also recorded on the workbench; then the models, marks and status line are
 * refreshed from the editor and the write ledger. Page changes ask the editor for a page view that
 * sets which widgets show. Live frames update the marker on every call, but the readouts and
 * overlay only while the window is visible.
 */
#include "ui/tune/tune_window.h"

#include "base/number_format.h"
#include "tune/cal_info.h"
#include "tune/cal_text.h"
#include "tune/tune_parts.h"
#include "ui/app/accessible_names.h"
#include "ui/app/file_chooser.h"
#include "ui/app/fitted_scroll_area.h"
#include "ui/app/placed_layout.h"
#include "ui/tune/map_workbench.h"
#include "ui/tune/tune_grid_models.h"
#include "ui/tune/tune_map_editor.h"
#include "ui/tune/tune_param_input.h"
#include "widgets/numeric_label.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <bit>
#include <string_view>

namespace th {
namespace {

constexpr int kWindowWidth = 830;
constexpr int kWindowHeight = 532;
constexpr int kItemsTop = 68;
constexpr int kParamRowStep = 32;
constexpr int kParamColumnStep = 250;
constexpr int kParamLeft = 20;
constexpr int kParamWidth = 300;
constexpr int kParamHeight = 24;
constexpr int kTableStep = 60;
constexpr int kTableHeight = 46;
constexpr int kTableLabelWidth = 45;
constexpr int kTableCellWidth = 40;
constexpr int kReadoutsTop = 452;
constexpr int kReadoutWidth = 200;

struct PageButton {
    TunePage page;
    const char* name;
    const char* caption;
    int left;
    int width;
};

// Each button is stored at its TunePage's index in pages_. Entry 0, Parameters, is the one checked
// at start.
constexpr std::array<PageButton, TfrmTune::kPageCount> kPageButtons{{
    {TunePage::Parameters, "rbtnParameters", "Parameters", 20, 100},
    {TunePage::VE, "rbtnVETable", "VE", 130, 60},
    {TunePage::Spark, "rbtnSparkTable", "Spark", 200, 70},
    {TunePage::TargetAfr, "rbtnTgtAFR_tbl", "Target AFR", 280, 100},
    {TunePage::Tables, "rbtnTables", "Tables", 390, 80},
}};

struct Readout {
    const char* name;
    const char* caption;
    int decimals;
    // A pointer to a TuneFeed member picks the field each readout shows; showReadouts reads it
    // through feed_.*value.
    float TuneFeed::*value;
};

constexpr std::array<Readout, TfrmTune::kReadoutCount> kReadouts{{
    {"nlTuneVE", "VE", 2, &TuneFeed::ve},
    {"nlTuneTAF", "Target AFR", 2, &TuneFeed::targetAfr},
    {"nlTuneAFR", "Actual AFR", 2, &TuneFeed::widebandAfr},
    {"nlTuneRPM", "RPM", 0, &TuneFeed::engineSpeed},
    {"nlTuneMAP", "MAP", 2, &TuneFeed::manifoldPressure},
    {"nlTuneTPS", "TPS", 2, &TuneFeed::throttle},
    {"nlTuneCF", "Correction Factor", 1, &TuneFeed::correction},
    {"nlTuneDensity", "Density Factor", 2, &TuneFeed::density},
}};

// A table grid's cells: the usual sizes, larger where a larger system font needs more room
// for the widest value.
struct TableCells {
    int cell;
    int label;
    int width;
    int row;
    int step;
};

// The cell is at least 40 pixels wide, or wider when "000.00" plus 4 pixels needs more. The label
// scales by 45:40, e.g. a 48 pixel cell gives a 54 pixel label. A row is at least 22 pixels (46 /
// 2 - 1). The step keeps the 14 pixel gap between grids: with 22 pixel rows it is 60 + 44 + 2 - 46
// = 60, the usual step.
TableCells TableCellsFor(const QFont& font)
{
    // Room around a value: the usual sizes leave at least this much.
    constexpr int kCellPadding = 4;
    constexpr int kRowPadding = 6;
    const QFontMetrics metrics(font);
    TableCells cells{};
    cells.cell = std::max(
        kTableCellWidth, metrics.horizontalAdvance(QStringLiteral("000.00")) + kCellPadding);
    // Integer division truncates, e.g. 45 * 41 / 40 = 46.
    cells.label = kTableLabelWidth * cells.cell / kTableCellWidth;
    cells.width = cells.label + kTableCells * cells.cell + 2;
    cells.row = std::max(kTableHeight / 2 - 1, metrics.height() + kRowPadding);
    cells.step = kTableStep + 2 * cells.row + 2 - kTableHeight;
    return cells;
}

QString Latin1(std::string_view text)
{
    // The text is built from the view's length, so it need not end in a null.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

// The order is needed. The workbench takes the map, its model and the table grids, so they are
// built first. reloadTuneWindow runs last because refreshPage and showUnconfirmed use heatMap_,
// mapTools_, workbenchLine_ and unconfirmed_, which are created just before it.
TfrmTune::TfrmTune(TuneParts& parts, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , editor_(parts.editor)
    , writes_(parts.writes)
    , chooser_(std::make_unique<QtFileChooser>())
{
    setObjectName(QStringLiteral("frmTune"));
    setWindowTitle(QStringLiteral("TKC Tune Window"));
    form_ = new QWidget;
    form_->setObjectName(QStringLiteral("TuneForm"));
    buildTopPanel();
    buildParamInputs();
    buildTables();
    buildMap();
    buildReadouts();
    buildWorkbench(parts);
    unconfirmed_ = new QLabel(form_);
    unconfirmed_->setObjectName(QStringLiteral("lblUnconfirmed"));
    // At y = 508 it sits below both readout rows (452 and 478, each 24 high) and inside the 532
    // pixel form.
    unconfirmed_->setGeometry(20, kReadoutsTop + 56, kWindowWidth - 40, 20);
    FitPlacedLayout(*form_, QSize(kWindowWidth, kWindowHeight));
    scroll_ = new FittedScrollArea(form_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    fitToScreen();
    NameUnnamedControls(*this);
    reloadTuneWindow();
}

void TfrmTune::buildTopPanel()
{
    upload_ = new QPushButton(QStringLiteral("Upload File"), form_);
    upload_->setObjectName(QStringLiteral("btnUploadCal"));
    upload_->setToolTip(QStringLiteral("Send calfile to TK"));
    upload_->setGeometry(20, 8, 100, 25);
    download_ = new QPushButton(QStringLiteral("Dnld/Save File"), form_);
    download_->setObjectName(QStringLiteral("btnDownloadCal"));
    download_->setToolTip(QStringLiteral("Read cal and save to file"));
    download_->setGeometry(130, 8, 110, 25);
    progress_ = new QProgressBar(form_);
    progress_->setObjectName(QStringLiteral("pbFileProgress"));
    progress_->setRange(0, 100);
    progress_->setAccessibleName(QStringLiteral("Transfer progress"));
    progress_->setGeometry(260, 12, 300, 17);
    progress_->hide();
    connect(upload_, &QPushButton::clicked, this, &TfrmTune::uploadRequested);
    // The download button emits false. selectPage emits true when the editor asks for a read on a
    // page change.
    connect(download_, &QPushButton::clicked, this, [this] { emit downloadRequested(false); });

    auto* group = new QButtonGroup(this);
    for (const PageButton& def : kPageButtons) {
        auto* button = new QRadioButton(QString::fromLatin1(def.caption), form_);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setGeometry(def.left, 38, def.width, 22);
        group->addButton(button);
        // The page is copied so that each button's lambda keeps its own value.
        const TunePage page = def.page;
        connect(button, &QRadioButton::clicked, this, [this, page] { selectPage(page); });
        pages_[static_cast<std::size_t>(page)] = button;
    }
    // Only the Parameters button is checked here; the editor's page is not changed.
    pages_[0]->setChecked(true);
}

void TfrmTune::buildParamInputs()
{
    for (int k = 0; k < kParamCount; ++k) {
        const CalParamInfo& param = CalParams()[static_cast<std::size_t>(k)];
        auto* input = new TuneParamInput(k, Latin1(TrimmedParamName(param)), form_);
        // Three inputs per row, e.g. k = 4 is column 1, row 1: x = 250 + 20 = 270, y = 32 + 68 =
        // 100.
        input->setGeometry((k % 3) * kParamColumnStep + kParamLeft,
            (k / 3) * kParamRowStep + kItemsTop, kParamWidth, kParamHeight);
        ReplaceModeEdit* edit = input->edit();
        // Whether a key replaces the text, and what a click does, are the editor's to decide;
        // committed text is parsed in commitParam.
        edit->setReplaceAsk([this] { return editor_.paramKeyTyped(); });
        connect(edit, &ReplaceModeEdit::pressed, this, [this] { editor_.paramClicked(); });
        connect(edit, &ReplaceModeEdit::committed, this,
            [this, input](const QString& text) { commitParam(input, text); });
        params_[static_cast<std::size_t>(k)] = input;
    }
}

void TfrmTune::buildTables()
{
    scrollBox_ = new QScrollArea(form_);
    scrollBox_->setObjectName(QStringLiteral("TableScrollBox"));
    scrollBox_->setGeometry(20, kItemsTop, 790, 370);
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Five characters in 40 pixels: a smaller face, never elided.
    QFont small = font();
    // The grid face is 0.8 of the window's point size; TableCellsFor then widens the cells if even
    // that face needs more room.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    const TableCells cells = TableCellsFor(small);
    auto* content = new QWidget;
    // At least 760 wide, and tall enough for every grid at the computed step.
    content->setFixedSize(std::max(760, cells.width), kTableCount * cells.step);
    for (int t = 0; t < kTableCount; ++t) {
        const CalTableInfo& info = CalTables()[static_cast<std::size_t>(t)];
        auto* grid = new QTableView(content);
        grid->setObjectName(QStringLiteral("Grid%1").arg(t));
        grid->setToolTip(Latin1(info.title));
        grid->setAccessibleName(Latin1(info.title));
        auto* model = new TableGridModel(t, editor_, writes_, grid);
        grid->setModel(model);
        // One delegate each: a shared one would tell every grid of each commit.
        grid->setItemDelegate(new TuneCellDelegate(TuneCellDelegate::Grid::Table, grid));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        // Columns keep at least the cell width.
        grid->horizontalHeader()->setMinimumSectionSize(cells.cell);
        grid->horizontalHeader()->setDefaultSectionSize(cells.cell);
        // Column 0 holds the row label and takes the label width.
        grid->setColumnWidth(0, cells.label);
        grid->verticalHeader()->setDefaultSectionSize(cells.row);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
            | QAbstractItemView::EditKeyPressed);
        // Two rows plus 2 pixels. Each grid sits at its own multiple of the step, which leaves the
        // same gap below each one.
        grid->setGeometry(0, t * cells.step, cells.width, 2 * cells.row + 2);
        grid->setFont(small);
        grid->setTextElideMode(Qt::ElideNone);
        grid->setTabKeyNavigation(false); // Tab goes on to the next grid
        // The current cell is row 1, column 1, past the label column. NoUpdate leaves nothing
        // selected.
        grid->selectionModel()->setCurrentIndex(model->index(1, 1), QItemSelectionModel::NoUpdate);
        connect(grid, &QTableView::pressed, this, [this] { editor_.tableClicked(); });
        // Any data change in a table refreshes the status line.
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { showUnconfirmed(); });
        tables_[static_cast<std::size_t>(t)] = grid;
        tableModels_[static_cast<std::size_t>(t)] = model;
    }
    scrollBox_->setWidget(content);
}

void TfrmTune::buildMap()
{
    map_ = new MapEditor(form_);
    map_->move(20, kItemsTop);
    mapModel_ = new MapGridModel(editor_, writes_, map_);
    map_->setModel(mapModel_);
    connect(map_->cellDelegate(), &TuneCellDelegate::mapKey, this, &TfrmTune::mapKey);
    connect(map_, &MapEditor::blockAdjustRequested, this, &TfrmTune::blockAdjust);
    // A click shows the stored values again (a typed text not ended by a key is dropped).
    connect(map_, &QTableView::pressed, mapModel_, &MapGridModel::refresh);
}

TfrmTune::~TfrmTune()
{
    // The undo stack empties as the map goes: the window no longer hears of it. Nor of a table
    // whose open editor commits as it goes.
    workbench_->undoStack().disconnect(this);
    workbench_->disconnect(this);
    for (TableGridModel* model : tableModels_)
        model->disconnect(this);
}

void TfrmTune::buildWorkbench(TuneParts& parts)
{
    // The workbench keeps references to the map, its model, this window and chooser_, which this
    // window owns.
    workbench_ = new MapWorkbench(parts, *map_, *mapModel_, *this, *chooser_);
    for (int t = 0; t < kTableCount; ++t)
        workbench_->attachTable(*tables_[static_cast<std::size_t>(t)], t);
    heatMap_ = new QCheckBox(tr("Colour by value"), form_);
    heatMap_->setObjectName(QStringLiteral("cbHeatMap"));
    heatMap_->setGeometry(480, 38, 130, 22);
    // Checkbox and action stay in step both ways; setChecked with an unchanged state emits no
    // toggled, so the two do not loop.
    connect(heatMap_, &QCheckBox::toggled, workbench_, &MapWorkbench::setHeatMap);
    connect(workbench_->action(QStringLiteral("heatMap")), &QAction::toggled, heatMap_,
        &QCheckBox::setChecked);
    // The map itself keeps no context menu: its operations are on their keys and on this button.
    mapTools_ = new QToolButton(form_);
    mapTools_->setObjectName(QStringLiteral("btnMapTools"));
    mapTools_->setText(tr("Map tools"));
    mapTools_->setPopupMode(QToolButton::InstantPopup);
    mapTools_->setGeometry(620, 36, 100, 25);
    auto* menu = new QMenu(mapTools_);
    // Only the actions on the map at this point go into the menu; later ones do not.
    menu->addActions(map_->actions());
    mapTools_->setMenu(menu);
    workbenchLine_ = new QLabel(form_);
    workbenchLine_->setObjectName(QStringLiteral("lblWorkbench"));
    workbenchLine_->setGeometry(570, 8, 240, 25);
    connect(workbench_, &MapWorkbench::message, this,
        [this](const QString& text, const QString& details) {
            workbenchLine_->setText(text);
            workbenchLine_->setToolTip(details);
            showUnconfirmed();
        });
    connect(
        &workbench_->undoStack(), &QUndoStack::indexChanged, this, [this] { showUnconfirmed(); });
}

void TfrmTune::calibrationReplaced()
{
    // The workbench is told first, then every item is reloaded from the editor.
    workbench_->calibrationReplaced();
    reloadTuneWindow();
}

void TfrmTune::buildReadouts()
{
    for (std::size_t i = 0; i < kReadouts.size(); ++i) {
        auto* label = new NumericLabel(form_);
        label->setObjectName(QString::fromLatin1(kReadouts[i].name));
        label->setCaption(QString::fromLatin1(kReadouts[i].caption));
        label->setColumnWidths(110, 70, 0);
        // Four readouts per row, e.g. i = 5 is at x = 220, y = 478.
        label->setGeometry(int(i % 4) * kReadoutWidth + 20, kReadoutsTop + int(i / 4) * 26,
            kReadoutWidth - 10, 24);
        readouts_[i] = label;
    }
}

QRadioButton* TfrmTune::pageButton(TunePage page) const
{
    return pages_[static_cast<std::size_t>(page)];
}

TuneParamInput* TfrmTune::paramInput(int k) const
{
    // at() throws std::out_of_range for a bad index; pageButton indexes without a check.
    return params_.at(static_cast<std::size_t>(k));
}

QTableView* TfrmTune::tableGrid(int table) const
{
    return tables_.at(static_cast<std::size_t>(table));
}

NumericLabel* TfrmTune::readout(int i) const
{
    return readouts_.at(static_cast<std::size_t>(i));
}

void TfrmTune::setTransferProgress(int percent)
{
    // Each update shows the bar; only hideTransferProgress hides it.
    progress_->setValue(percent);
    progress_->show();
}

void TfrmTune::hideTransferProgress()
{
    progress_->hide();
}

void TfrmTune::reloadTuneWindow()
{
    // Values first, then which controls are enabled, then which page's widgets show.
    loadItems();
    enableItems();
    refreshPage();
}

// The placed form's size, or the screen's available area where that is smaller: the form
// then scrolls.
void TfrmTune::fitToScreen()
{
    // The fixed size is set and the window moved only when the size differs, so a repeat show with
    // the same size leaves its position alone.
    const QSize size = scroll_->fittedWindowSize(form_->size(), AvailableWindowArea(*this));
    if (size != minimumSize() || size != maximumSize()) {
        setFixedSize(size);
        MoveIntoScreen(*this);
    }
}

void TfrmTune::showEvent(QShowEvent* event)
{
    fitToScreen();
    QWidget::showEvent(event);
    // FormActivate: the blocks may have changed while the window was closed.
    reloadTuneWindow();
    showReadouts();
    // A marker followed while the window was hidden is drawn now, with no earlier box to clear.
    if (const auto& box = marker_.box())
        map_->marker()->moveTo({std::nullopt, *box});
}

void TfrmTune::selectPage(TunePage page)
{
    pageButton(page)->setChecked(true);
    // A true return from the editor asks for a read of the calibration.
    if (editor_.selectPage(page))
        emit downloadRequested(true);
    refreshPage();
}

void TfrmTune::refreshPage()
{
    const TunePageView view = editor_.pageView();
    for (TuneParamInput* input : params_)
        input->setVisible(view.paramInputsVisible);
    scrollBox_->setVisible(view.tableScrollBoxVisible);
    map_->setVisible(view.mapVisible);
    heatMap_->setVisible(view.mapVisible);
    mapTools_->setVisible(view.mapVisible);
    // The tables take the map's operations too, and what they come to shows on the same line.
    workbenchLine_->setVisible(view.mapVisible || view.tableScrollBoxVisible);
    map_->setNumber(view.mapNumber);
    // Updates are paused so the whole model refresh repaints once.
    map_->setUpdatesEnabled(false);
    mapModel_->refresh();
    map_->setUpdatesEnabled(true);
    showUnconfirmed();
}

void TfrmTune::loadItems()
{
    for (int k = 0; k < kParamCount; ++k)
        showParam(k);
    for (TableGridModel* model : tableModels_)
        model->refresh();
}

void TfrmTune::enableItems()
{
    const bool enabled = editor_.controlsEnabled();
    // Only direct children of the form are set; the grids inside the scroll box follow their
    // disabled ancestor.
    for (QWidget* child : form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

void TfrmTune::showParam(int k)
{
    ReplaceModeEdit* edit = params_[static_cast<std::size_t>(k)]->edit();
    edit->setText(QString::fromStdString(editor_.paramText(k)));
    showParamMark(k);
}

void TfrmTune::commitParam(TuneParamInput* input, const QString& text)
{
    const auto value = ParseCellNumber(text.toStdString());
    // Unparsable text puts back the editor's stored text.
    if (!value) {
        showParam(input->index());
        return;
    }
    const ParamCommit commit = editor_.commitParam(input->index(), *value);
    // The entry shows the text the editor returns for the commit, not the typed text.
    input->edit()->setText(QString::fromStdString(commit.shownText));
    showParamMark(input->index());
    showUnconfirmed();
}

void TfrmTune::mapKey(MapKey key)
{
    editor_.mapKey(key);
    // The edit is recorded under the editor's last map edit after the key is applied.
    workbench_->recordDone(tr("Type a value"), editor_.lastMapEdit());
    mapModel_->refresh();
    showUnconfirmed();
    // Focus goes back to the map after its in-cell editor closes.
    map_->setFocus();
}

void TfrmTune::blockAdjust(MapSelection selection, bool raise)
{
    // A false return means nothing changed, so nothing is recorded.
    if (!editor_.blockAdjust(selection, raise))
        return;
    workbench_->recordDone(
        raise ? tr("Raise the selection") : tr("Lower the selection"), editor_.lastMapEdit());
    mapModel_->refresh();
    showUnconfirmed();
}

void TfrmTune::writeAnswered(TuneWrite write)
{
    // The address is range-checked because showParam indexes params_ without a check.
    if (write.target == TuneWrite::Target::Parameter && write.address >= 0
        && write.address < kParamCount)
        showParam(write.address);
    else if (write.target == TuneWrite::Target::ImageBytes) {
        mapModel_->refresh();
        for (TableGridModel* model : tableModels_)
            model->refresh();
    }
    showUnconfirmed();
}

void TfrmTune::changesMoved()
{
    // showUnconfirmed stores the revision it showed; an equal revision means nothing in the ledger
    // moved since.
    if (writes_.ledger().revision() == shownRevision_)
        return;
    mapModel_->refresh();
    for (TableGridModel* model : tableModels_)
        model->refresh();
    for (int k = 0; k < kParamCount; ++k)
        showParamMark(k);
    showUnconfirmed();
}

void TfrmTune::showParamMark(int k)
{
    ReplaceModeEdit* edit = params_[static_cast<std::size_t>(k)]->edit();
    edit->setUnconfirmed(writes_.paramUnconfirmed(k));
    // This tooltip replaces the one setUnconfirmed sets, whenever the two texts differ.
    const QString tip = QString::fromStdString(ChangeMarkText(writes_.ledger().paramMark(k)));
    if (edit->toolTip() != tip)
        edit->setToolTip(tip);
}

void TfrmTune::showUnconfirmed()
{
    shownRevision_ = writes_.ledger().revision();
    const QString line = QString::fromStdString(writes_.ledger().statusLine());
    // An unchanged line returns early, and the colour is then left as it is.
    if (unconfirmed_->text() == line)
        return;
    unconfirmed_->setText(line);
    // An amber that reads on the window's own background, light or dark.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    unconfirmed_->setStyleSheet(dark ? QStringLiteral("color: rgb(255, 170, 90);")
                                     : QStringLiteral("color: rgb(160, 60, 0);"));
}

void TfrmTune::showLive(const TuneFeed& feed, const std::uint8_t* frame)
{
    feed_ = feed;
    // The marker follows every frame, even while hidden, so its box is current when the window
    // shows.
    const LiveMarker::Repaint repaint = marker_.follow(frame);
    if (!isVisible())
        return;
    showReadouts();
    map_->marker()->moveTo(repaint);
}

void TfrmTune::showReadouts()
{
    std::array<char, 24> text{};
    for (std::size_t i = 0; i < kReadouts.size(); ++i) {
        const float value = feed_.*kReadouts[i].value;
        ReadoutText& shown = readoutTexts_[i];
        // Comparing the bits skips a value identical to the last one shown. Unlike ==, this tells
        // 0.0 from -0.0 and matches a NaN with itself.
        if (shown.value
            && std::bit_cast<std::uint32_t>(*shown.value) == std::bit_cast<std::uint32_t>(value))
            continue;
        shown.value = value;
        const std::size_t n = FormatFixed(value, kReadouts[i].decimals, text);
        // Values that differ can format alike, e.g. 1.004 and 1.001 at two decimals both give
        // "1.00", so the label is left as it is.
        if (std::string_view(text.data(), n) == std::string_view(shown.text.data(), shown.length))
            continue;
        shown.text = text;
        shown.length = n;
        readouts_[i]->setValueText(QString::fromLatin1(text.data(), qsizetype(n)));
    }
}

} // namespace th
