/*
 * Connects the map editor and any attached one-row tables to the grid operations. Each action
 * reads the selection of the focused table, or else of the map, asks the core for a GridEdit and
 * pushes it onto the undo stack; the push runs redo, which stores and sends the bytes. shown then
 * refreshes the map model and every table model. The comparison marks live in the shared
 * TuneParts. The actions are children of the map, are found again by object name and are copied
 * onto each attached table.
 */
#include "ui/tune/map_workbench.h"

#include "logfile/cal_file_read.h"
#include "tune/cal_info.h"
#include "tune/grid_text.h"
#include "tune/tune_parts.h"
#include "ui/app/file_chooser.h"
#include "ui/tune/grid_edit_command.h"
#include "ui/tune/tune_grid_models.h"
#include "ui/tune/tune_map_editor.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QTableView>

#include <algorithm>

namespace th {
namespace {

// Once the stack holds this many steps, the oldest are dropped.
constexpr int kUndoLimit = 1000;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// "1 value" or "3 values".
QString Count(int n, const char* one, const char* many)
{
    // Picks the singular text only for exactly 1, so 0 reads as "0 values".
    return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
}

} // namespace

// The workbench is parented to the map and is deleted with it. Everything passed in by reference
// must outlive it.
MapWorkbench::MapWorkbench(
    TuneParts& parts, MapEditor& map, MapGridModel& model, QWidget& window, FileChooser& chooser)
    : QObject(&map)
    , parts_(parts)
    , map_(map)
    , model_(model)
    , window_(window)
    , chooser_(chooser)
    , askValue_(dialogAsker(window))
{
    undo_.setUndoLimit(kUndoLimit);
    model_.setMarks(&parts_.marks, image());
    buildActions();
}

void MapWorkbench::buildActions()
{
    // Separators are unnamed actions on the map, so action() never finds them, but attachTable
    // copies them onto each table's context menu too.
    const auto separator = [this] {
        auto* line = new QAction(&map_);
        line->setSeparator(true);
        map_.addAction(line);
    };
    addAction(
        QStringLiteral("copy"), tr("Copy"), QKeySequence::Copy, [this] { copySelection(false); });
    addAction(QStringLiteral("copyWithAxes"), tr("Copy with axes"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copySelection(true); });
    addAction(QStringLiteral("paste"), tr("Paste"), QKeySequence::Paste, [this] { paste(); });
    separator();
    addAction(QStringLiteral("interpolateBoth"), tr("Interpolate"),
        QKeySequence(Qt::CTRL | Qt::Key_I), [this] { interpolate(InterpolateAlong::Both); });
    addAction(QStringLiteral("interpolateRows"), tr("Interpolate along rows"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
        [this] { interpolate(InterpolateAlong::Rows); });
    addAction(QStringLiteral("interpolateColumns"), tr("Interpolate along columns"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
        [this] { interpolate(InterpolateAlong::Columns); });
    addAction(QStringLiteral("smooth"), tr("Smooth"), QKeySequence(Qt::CTRL | Qt::Key_M),
        [this] { smooth(); });
    addAction(QStringLiteral("fill"), tr("Fill..."), QKeySequence(Qt::CTRL | Qt::Key_F),
        [this] { askThen(tr("Fill"), tr("Value for every selected cell:"), &MapWorkbench::fill); });
    addAction(QStringLiteral("add"), tr("Add..."), QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] {
        askThen(tr("Add"), tr("Amount to add (negative to take away):"), &MapWorkbench::add);
    });
    addAction(QStringLiteral("multiply"), tr("Multiply..."),
        QKeySequence(Qt::CTRL | Qt::Key_Asterisk),
        [this] { askThen(tr("Multiply"), tr("Factor:"), &MapWorkbench::multiply); });
    addAction(QStringLiteral("percent"), tr("Change by percent..."),
        QKeySequence(Qt::CTRL | Qt::Key_Percent), [this] {
            askThen(tr("Change by percent"), tr("Percent (negative to lower):"),
                &MapWorkbench::percent);
        });
    separator();
    // Undo and redo come from the stack itself, so their enabled state and text follow it. They
    // are named so that action() can find them.
    QAction* undo = undo_.createUndoAction(&map_, tr("Undo"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    map_.addAction(undo);
    QAction* redo = undo_.createRedoAction(&map_, tr("Redo"));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    map_.addAction(redo);
    separator();
    // The trigger lambda is empty because the checkable action acts through toggled instead, which
    // also fires when setHeatMap checks it from code.
    QAction* heat = addAction(QStringLiteral("heatMap"), tr("Colour by value"),
        QKeySequence(Qt::CTRL | Qt::Key_H), [] {});
    heat->setCheckable(true);
    connect(heat, &QAction::toggled, this, [this](bool on) { setHeatMap(on); });
    addAction(
        QStringLiteral("compare"), tr("Compare with file..."), {}, [this] { chooseCompareFile(); });
    addAction(
        QStringLiteral("takeCompared"), tr("Take these values"), {}, [this] { takeCompared(); });
    addAction(
        QStringLiteral("stopComparing"), tr("Stop comparing"), {}, [this] { stopComparing(); });
}

QAction* MapWorkbench::addAction(const QString& name, const QString& text, const QKeySequence& keys,
    std::function<void()> triggered)
{
    auto* action = new QAction(text, &map_);
    action->setObjectName(name);
    action->setShortcut(keys);
    // Only while the map has the focus; an open cell editor keeps its own copy and paste.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, std::move(triggered));
    map_.addAction(action);
    return action;
}

QAction* MapWorkbench::action(const QString& name) const
{
    // Searches the map's children by object name and returns null for an unknown name.
    return map_.findChild<QAction*>(name);
}

void MapWorkbench::attachTable(QTableView& view, int table)
{
    // Tables are kept in the order they were attached; focusedTable returns the first one that has
    // focus.
    tables_.emplace_back(&view, table);
    // Everything but the heat map, which colours the maps only; the tables, unlike the map,
    // offer them on a context menu too.
    for (QAction* action : map_.actions()) {
        if (action->objectName() != QLatin1String("heatMap"))
            view.addAction(action);
    }
    view.setContextMenuPolicy(Qt::ActionsContextMenu);
    // A view whose model is not a TableGridModel still gets the actions, but it gets no marks, no
    // refresh in shown and no undo step for typed cells.
    if (auto* model = qobject_cast<TableGridModel*>(view.model())) {
        model->setMarks(&parts_.marks, image());
        connect(model, &TableGridModel::cellStored, this,
            [this](const GridEdit& edit) { recordDone(tr("Type a value"), edit); });
    }
}

std::optional<int> MapWorkbench::focusedTable() const
{
    for (const auto& [view, table] : tables_) {
        if (view->hasFocus())
            return table;
    }
    return std::nullopt;
}

std::optional<GridRect> MapWorkbench::tableSelection(int table) const
{
    for (const auto& [view, t] : tables_) {
        if (t != table)
            continue;
        // The values are row 1, columns 1..17 of the view; the top row and the corner are labels.
        int left = -1;
        int right = -1;
        for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
            if (index.row() != 1 || index.column() < 1)
                continue;
            left = left < 0 ? index.column() : std::min(left, index.column());
            right = std::max(right, index.column());
        }
        if (left < 0 && view->currentIndex().row() == 1 && view->currentIndex().column() >= 1)
            left = right = view->currentIndex().column();
        if (left < 0)
            return std::nullopt;
        return GridRect{0, left - 1, 0, right - 1};
    }
    return std::nullopt;
}

CalGrid MapWorkbench::grid() const
{
    // A focused table takes precedence over the map, as in selection(), so the grid and the
    // rectangle refer to the same thing.
    if (const auto table = focusedTable())
        return CalGrid::table(*table);
    return CalGrid::map(map_.number());
}

CalImage MapWorkbench::image() const
{
    // Every operation reads the calibration through this view of kCalImageSize bytes at the start
    // of calBlock.
    return CalImage(parts_.calibration.calBlock.data(), kCalImageSize);
}

std::optional<GridRect> MapWorkbench::selection() const
{
    if (const auto table = focusedTable())
        return tableSelection(*table);
    const auto s = map_.displaySelection();
    if (!s)
        return std::nullopt;
    // The map's display coordinates are one more than the grid's in both directions, so a display
    // selection from (1,1) to (2,3) becomes rows 0 to 1 and columns 0 to 2.
    return GridRect{s->top - 1, s->left - 1, s->bottom - 1, s->right - 1};
}

void MapWorkbench::copySelection(bool withAxes)
{
    if (const auto rect = selection())
        QGuiApplication::clipboard()->setText(
            Text(CopySelectionText(grid(), image(), *rect, withAxes)));
}

void MapWorkbench::paste()
{
    // Only the selection's top-left cell matters; the pasted block takes its own size from the
    // clipboard.
    const auto rect = selection();
    if (!rect)
        return;
    const ParsedPaste parsed = ParseGridText(QGuiApplication::clipboard()->text().toStdString());
    if (!parsed.values) {
        // A parse failure changes nothing and pushes no undo step.
        emit message(Text(PasteErrorText(*parsed.error)), {});
        return;
    }
    const GridEdit edit = PasteIntoGrid(grid(), image(), rect->top, rect->left, *parsed.values);
    run(tr("Paste"), edit);
    // This note is emitted after run, so it replaces the message run emitted (held values or an
    // empty line).
    if (edit.cellsOutside > 0)
        emit message(Count(edit.cellsOutside, "pasted value beyond the map's edge left out",
                         "pasted values beyond the map's edge left out"),
            {});
}

void MapWorkbench::interpolate(InterpolateAlong along)
{
    if (const auto rect = selection())
        run(tr("Interpolate"), InterpolateSelection(grid(), image(), *rect, along));
}

void MapWorkbench::smooth()
{
    if (const auto rect = selection())
        run(tr("Smooth"), SmoothSelection(grid(), image(), *rect));
}

void MapWorkbench::fill(double value)
{
    if (const auto rect = selection())
        run(tr("Fill"), FillSelection(grid(), image(), *rect, value));
}

void MapWorkbench::add(double amount)
{
    if (const auto rect = selection())
        run(tr("Add"), AddToSelection(grid(), image(), *rect, amount));
}

void MapWorkbench::multiply(double factor)
{
    if (const auto rect = selection())
        run(tr("Multiply"), MultiplySelection(grid(), image(), *rect, factor));
}

void MapWorkbench::percent(double percent)
{
    if (const auto rect = selection())
        run(tr("Change by percent"), ChangeSelectionByPercent(grid(), image(), *rect, percent));
}

void MapWorkbench::run(const QString& text, const GridEdit& edit)
{
    // The held-values message, or an empty one that clears the previous result, is emitted even
    // for an edit that changes nothing.
    if (!edit.held.empty()) {
        emit message(Count(int(edit.held.size()), "value held to the map's limits",
                         "values held to the map's limits"),
            Text(HeldValuesText(grid(), edit)));
    } else {
        emit message({}, {});
    }
    if (edit.empty())
        return;
    // Pushing does the operation: its bytes are stored and sent.
    undo_.push(new GridEditCommand(text, edit, parts_.gridWrites, [this] { shown(); }));
}

void MapWorkbench::recordDone(const QString& text, const GridEdit& edit)
{
    if (!edit.empty())
        undo_.push(new GridEditCommand(
            text, edit, parts_.gridWrites, [this] { shown(); }, true));
}

void MapWorkbench::shown()
{
    // Refreshes every view after a step is done or undone, whichever grid the step touched.
    model_.refresh();
    for (const auto& [view, table] : tables_) {
        if (auto* model = qobject_cast<TableGridModel*>(view->model()))
            model->refresh();
    }
}

void MapWorkbench::askThen(
    const QString& title, const QString& label, void (MapWorkbench::*op)(double))
{
    // The member-function pointer lets each action name its operation; nothing runs when the user
    // cancels.
    askValue_(title, label, [this, op](double value) { (this->*op)(value); });
}

MapWorkbench::ValueAsker MapWorkbench::dialogAsker(QWidget& window)
{
    return [&window](const QString& title, const QString& label, std::function<void(double)> take) {
        // open() shows the dialog window-modal without blocking, and the dialog deletes itself on
        // close. take is connected with the dialog as context, so the connection ends with the
        // dialog.
        auto* dialog = new QInputDialog(&window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(title);
        dialog->setLabelText(label);
        dialog->setInputMode(QInputDialog::DoubleInput);
        dialog->setDoubleRange(-100000.0, 100000.0);
        dialog->setDoubleDecimals(3);
        connect(dialog, &QInputDialog::doubleValueSelected, dialog, std::move(take));
        dialog->open();
    };
}

void MapWorkbench::setHeatMap(bool on)
{
    // A call from code checks the action, and its toggled signal re-enters this method. The
    // comparison then finds the action checked and stops the recursion; the model is set in both
    // the inner and the outer call.
    QAction* heat = action(QStringLiteral("heatMap"));
    if (heat->isChecked() != on)
        heat->setChecked(on);
    model_.setHeatMap(on);
}

bool MapWorkbench::heatMap() const
{
    return action(QStringLiteral("heatMap"))->isChecked();
}

void MapWorkbench::chooseCompareFile()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = tr("Compare with a calibration");
    request.types = {{tr("Calibration file"), QStringLiteral("*.bin"), QStringLiteral("bin")},
        {tr("Log with a calibration"), QStringLiteral("*.dat"), QStringLiteral("dat")}};
    // The choice arrives in a callback; a cancelled dialog gives nullopt and nothing happens.
    chooser_.choose(window_, request, [this](std::optional<FileChoice> choice) {
        if (choice)
            (void)compareWith(choice->path);
    });
}

bool MapWorkbench::compareWith(const QString& path)
{
    // A read error is shown on the message line, and any current comparison is left as it was.
    const CalFileRead read = ReadCalibrationFrom(ToFsPath(path));
    if (!read.ok()) {
        emit message(Text(read.error), {});
        return false;
    }
    compareWithImage(CalImage(read.block.data(), kCalImageSize), QFileInfo(path).fileName());
    return true;
}

void MapWorkbench::compareWithImage(CalImage image, const QString& name)
{
    parts_.marks.setCompared(image, name.toStdString());
    shown();
    // Every map and table, whichever page is up.
    int n = 0;
    // With 3 differing cells against a file named base.bin, the message reads "3 cells differ from
    // base.bin"; with 1 it reads "1 cell differs from base.bin".
    for (int m = 0; m < kMapCount; ++m)
        n += parts_.marks.differingCells(CalGrid::map(m), this->image());
    for (int t = 0; t < kTableCount; ++t)
        n += parts_.marks.differingCells(CalGrid::table(t), this->image());
    emit message(Count(n, "cell differs from ", "cells differ from ") + name, {});
}

void MapWorkbench::stopComparing()
{
    parts_.marks.clearCompared();
    shown();
    emit message({}, {});
}

void MapWorkbench::takeCompared()
{
    // Takes the compared file's values for the selected cells as one undoable step, with held
    // values reported like any other operation.
    if (const auto rect = selection())
        run(tr("Take these values"), parts_.marks.takeCompared(grid(), image(), *rect));
}

void MapWorkbench::calibrationReplaced()
{
    // The replaced calibration becomes the saved baseline. The undo stack is cleared because its
    // steps were made against the previous bytes.
    parts_.marks.setSaved(image());
    undo_.clear();
    shown();
}

} // namespace th
