#include "ui/tune/tune_grid_models.h"

#include "tune/cal_grid.h"
#include "tune/cal_info.h"
#include "tune/cal_layout.h"
#include "tune/grid_marks.h"
#include "tune/tune_editor.h"
#include "tune/tune_writes.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace th {
namespace {

bool Waiting(ChangeState state)
{
    return state == ChangeState::Queued || state == ChangeState::Sent
        || state == ChangeState::Acknowledged;
}

// Where a changed byte stands: a change the logger has not confirmed stands out from the
// calibration around it; one still on its way is in italics; the tooltip says which and why.
QVariant ChangeRole(const ChangeMark& mark, int role)
{
    if (mark.state == ChangeState::None)
        return {};
    if (role == Qt::BackgroundRole && mark.state == ChangeState::NotConfirmed)
        return QBrush(QColor(255, 220, 120));
    // Dark text on that amber in every palette: a dark palette's own text is pale.
    if (role == Qt::ForegroundRole && mark.state == ChangeState::NotConfirmed)
        return QBrush(QColor(60, 30, 0));
    if (role == Qt::FontRole && Waiting(mark.state)) {
        QFont font;
        font.setItalic(true);
        font.setUnderline(mark.state == ChangeState::Acknowledged);
        return font;
    }
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(ChangeMarkText(mark));
    return {};
}

bool DarkPalette()
{
    return QGuiApplication::palette().color(QPalette::Base).lightness() < 128;
}

// Blue for the lowest value through green to red for the highest: pale under the dark text of
// a light palette, deep under the light text of a dark one. Every background here keeps a
// contrast of 4.5 : 1 or more with the palette's text and with the changed-since-save blue.
QColor HeatColour(double fraction)
{
    const int hue = static_cast<int>(240.0 * (1.0 - std::clamp(fraction, 0.0, 1.0)));
    return DarkPalette() ? QColor::fromHsv(hue, 200, 90) : QColor::fromHsv(hue, 85, 255);
}

// Text changed since the last save: blue, deep on light cells and pale on dark ones.
QColor ChangedColour()
{
    return DarkPalette() ? QColor(170, 210, 255) : QColor(0, 30, 170);
}

QColor ComparedColour()
{
    return DarkPalette() ? QColor(130, 30, 130) : QColor(240, 150, 255);
}

// The marks a cell of any grid takes: blue text when changed since the last save; while
// comparing, a background and both values in the tooltip where the compared file differs.
QVariant SavedOrComparedRole(
    const GridMarks& marks, CalImage image, const CalGrid& grid, int row, int col, int role)
{
    const int address = grid.address(row, col);
    if (role == Qt::ForegroundRole && marks.changedSinceSave(image, address))
        return QBrush(ChangedColour());
    if (role != Qt::ToolTipRole && role != Qt::BackgroundRole)
        return {};
    if (!marks.comparedDiffers(image, address))
        return {};
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(marks.comparedText(grid, image, row, col));
    return QBrush(ComparedColour());
}

// A change the logger did not confirm outranks the other marks; one on its way yields.
QVariant CellRole(const ChangeMark& mark, const QVariant& marked, int role)
{
    const QVariant change = ChangeRole(mark, role);
    if (mark.state == ChangeState::NotConfirmed && change.isValid())
        return change;
    return marked.isValid() ? marked : change;
}

} // namespace

MapGridModel::MapGridModel(TuneEditor& editor, const TuneWrites& writes, QObject* parent)
    : QAbstractTableModel(parent)
    , editor_(editor)
    , writes_(writes)
{
}

int MapGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kMapSize;
}

int MapGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kMapSize;
}

QVariant MapGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(editor_.mapText(row, col));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    const ChangeMark& mark
        = writes_.ledger().imageMark(MapDisplayCellAddress(editor_.selectedMap(), row, col));
    return CellRole(mark, markRole(index.row(), index.column(), role), role);
}

QVariant MapGridModel::markRole(int row, int col, int role) const
{
    if (marks_ == nullptr || !image_)
        return {};
    const CalGrid grid = CalGrid::map(editor_.pageView().mapNumber);
    const QVariant marked = SavedOrComparedRole(*marks_, *image_, grid, row, col, role);
    if (marked.isValid() || role != Qt::BackgroundRole || !heatMap_)
        return marked;
    return QBrush(HeatColour(HeatFraction(grid, *image_, row, col)));
}

void MapGridModel::setMarks(const GridMarks* marks, CalImage image)
{
    marks_ = marks;
    image_ = image;
    refresh();
}

void MapGridModel::setHeatMap(bool on)
{
    heatMap_ = on;
    refresh();
}

QVariant MapGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return QString::fromStdString(editor_.mapText(0, section + 1));
    return QString::fromStdString(editor_.mapText(section + 1, 0));
}

Qt::ItemFlags MapGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void MapGridModel::cellTextChanged(const QModelIndex& index, const QString& text)
{
    if (index.isValid())
        (void)editor_.mapTextChanged(index.row() + 1, index.column() + 1, text.toStdString());
}

void MapGridModel::refresh()
{
    emit dataChanged(index(0, 0), index(kMapSize - 1, kMapSize - 1));
    emit headerDataChanged(Qt::Horizontal, 0, kMapSize - 1);
    emit headerDataChanged(Qt::Vertical, 0, kMapSize - 1);
}

TableGridModel::TableGridModel(
    int table, TuneEditor& editor, const TuneWrites& writes, QObject* parent)
    : QAbstractTableModel(parent)
    , table_(table)
    , editor_(editor)
    , writes_(writes)
{
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTableCells + 1;
}

bool TableGridModel::isValueCell(const QModelIndex& index)
{
    return index.isValid() && index.row() == 1 && index.column() >= 1;
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const CalTableInfo& info = CalTables()[static_cast<std::size_t>(table_)];
    const bool fixed = !isValueCell(index);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.row() == 0 && index.column() == 0)
            return QString::fromLatin1(info.header.data(), qsizetype(info.header.size()));
        if (index.row() == 0) {
            const std::string_view label = info.axisLabels[std::size_t(index.column() - 1)];
            return QString::fromLatin1(label.data(), qsizetype(label.size()));
        }
        return fixed ? QString()
                     : QString::fromStdString(editor_.tableText(table_, index.column()));
    }
    if (role == Qt::ToolTipRole && fixed)
        return QString::fromLatin1(info.title.data(), qsizetype(info.title.size()));
    if (role == Qt::BackgroundRole && fixed)
        return QPalette().brush(QPalette::Button);
    if (role == Qt::TextAlignmentRole)
        return int((fixed ? Qt::AlignCenter : Qt::AlignRight) | Qt::AlignVCenter);
    if (fixed)
        return {};
    const ChangeMark& mark = writes_.ledger().imageMark(info.address + index.column() - 1);
    QVariant marked;
    if (marks_ != nullptr && image_)
        marked = SavedOrComparedRole(
            *marks_, *image_, CalGrid::table(table_), 0, index.column() - 1, role);
    return CellRole(mark, marked, role);
}

// Given while the window is built: its first load shows them.
void TableGridModel::setMarks(const GridMarks* marks, CalImage image)
{
    marks_ = marks;
    image_ = image;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const
{
    if (!isValueCell(index))
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !isValueCell(index))
        return false;
    const auto commit
        = editor_.commitTableCell(table_, index.column(), value.toString().toStdString());
    // Refused (not a number): the cell shows the stored value again.
    emit dataChanged(index, index);
    if (commit && !commit->edit.empty())
        emit cellStored(commit->edit);
    return commit.has_value();
}

void TableGridModel::refresh()
{
    emit dataChanged(index(0, 0), index(1, kTableCells));
}

} // namespace th
