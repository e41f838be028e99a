#pragma once

#include "tune/cal_layout.h"
#include "tune/grid_edit.h"

#include <QAbstractTableModel>

#include <optional>

namespace th {

class GridMarks;
class TuneEditor;
class TuneWrites;

// The map editor's 17 x 17 cells over the calibration the tune editor holds. The labels are
// the view's headers: row labels (row axis, first entry at the bottom) and column labels.
// Every text comes from the editor; a typed text goes back to it as it changes.
class MapGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    MapGridModel(TuneEditor& editor, const TuneWrites& writes, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text in a cell's editor changed (the pending edit follows it).
    void cellTextChanged(const QModelIndex& index, const QString& text);
    // Every cell and label again from the image (the page or the calibration changed).
    void refresh();

    // The marks beyond the values: changed since the last save (blue text), differing from a
    // compared calibration, and the heat map's colours.
    void setMarks(const GridMarks* marks, CalImage image);
    void setHeatMap(bool on);
    [[nodiscard]] bool heatMap() const { return heatMap_; }

private:
    [[nodiscard]] QVariant markRole(int row, int col, int role) const;

    TuneEditor& editor_;
    const TuneWrites& writes_;
    const GridMarks* marks_ = nullptr;
    std::optional<CalImage> image_;
    bool heatMap_ = false;
};

// One one-row table: row 0 and column 0 are fixed (the header in the corner, the axis labels
// along the top); row 1 holds the 17 editable values.
class TableGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    TableGridModel(
        int table, TuneEditor& editor, const TuneWrites& writes, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A commit (Enter, Esc or leaving the cell): the editor holds the entry to the table's
    // limits, stores and sends it; the cell then shows the stored value.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    [[nodiscard]] int table() const { return table_; }
    void refresh();
    // The marks beyond the values, as on the map: changed since the last save, differing from
    // a compared calibration.
    void setMarks(const GridMarks* marks, CalImage image);

signals:
    // A typed value was stored and sent: what it changed, to be undone.
    void cellStored(const th::GridEdit& edit);

private:
    [[nodiscard]] static bool isValueCell(const QModelIndex& index);

    int table_;
    TuneEditor& editor_;
    const TuneWrites& writes_;
    const GridMarks* marks_ = nullptr;
    std::optional<CalImage> image_;
};

} // namespace th
