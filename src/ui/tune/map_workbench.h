#pragma once

#include "tune/grid_ops.h"

#include <QKeySequence>
#include <QObject>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QAbstractItemModel;
class QTableView;
class QWidget;

namespace th {

class FileChooser;
class MapEditor;
class MapGridModel;
class TuneEditor;
struct TuneParts;

// The map editor's spreadsheet work: copy and paste over the clipboard, interpolate, smooth,
// fill, add, multiply and percentages of a selection, undo and redo, the heat map, and a
// comparison with a calibration file. Every rule is the core's; this asks for values and files,
// turns each operation into an undoable command and shows what came of it.
class MapWorkbench final : public QObject {
    Q_OBJECT
public:
    // Asks the user for a number; take is called with it (never when the user cancels).
    using ValueAsker = std::function<void(
        const QString& title, const QString& label, std::function<void(double)> take)>;

    MapWorkbench(TuneParts& parts, MapEditor& map, MapGridModel& model, QWidget& window,
        FileChooser& chooser);

    void copySelection(bool withAxes);
    void paste();
    void interpolate(InterpolateAlong along);
    void smooth();
    void fill(double value);
    void add(double amount);
    void multiply(double factor);
    void percent(double percent);
    void setHeatMap(bool on);
    [[nodiscard]] bool heatMap() const;
    // Opens the calibration (a .bin file or a log's block) to compare the maps with.
    bool compareWith(const QString& path);
    // Compares the maps with a calibration held in memory, under the name given.
    void compareWithImage(CalImage image, const QString& name);
    void stopComparing();
    void takeCompared();
    // The calibration was replaced whole (read, loaded or saved): it counts as saved, and no
    // undo reaches back before it.
    void calibrationReplaced();
    // An edit the tune editor stored and sent itself (a typed cell, a block adjust) becomes a
    // step to undo.
    void recordDone(const QString& text, const GridEdit& edit);

    // A one-row table takes the same operations, keys and undo while it has the focus.
    void attachTable(QTableView& view, int table);

    [[nodiscard]] QUndoStack& undoStack() { return undo_; }
    [[nodiscard]] QAction* action(const QString& name) const;
    void setValueAsker(ValueAsker asker) { askValue_ = std::move(asker); }

signals:
    // What the last operation came to, for the window's line; empty when there is nothing to say.
    void message(const QString& text, const QString& details);

private:
    [[nodiscard]] CalGrid grid() const;
    // The one-row table that has the focus, if any: the operations then apply to it.
    [[nodiscard]] std::optional<int> focusedTable() const;
    [[nodiscard]] std::optional<GridRect> tableSelection(int table) const;
    [[nodiscard]] CalImage image() const;
    [[nodiscard]] std::optional<GridRect> selection() const;
    void run(const QString& text, const GridEdit& edit);
    void shown();
    void buildActions();
    QAction* addAction(const QString& name, const QString& text, const QKeySequence& keys,
        std::function<void()> triggered);
    void askThen(const QString& title, const QString& label, void (MapWorkbench::*op)(double));
    void chooseCompareFile();
    [[nodiscard]] static ValueAsker dialogAsker(QWidget& window);

    TuneParts& parts_;
    MapEditor& map_;
    MapGridModel& model_;
    QWidget& window_;
    FileChooser& chooser_;
    QUndoStack undo_;
    std::vector<std::pair<QTableView*, int>> tables_;
    ValueAsker askValue_;
};

} // namespace th
