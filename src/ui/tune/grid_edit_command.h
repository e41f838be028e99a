#pragma once

#include "tune/grid_edit.h"

#include <QUndoCommand>

#include <functional>

namespace th {

class GridWrites;

// One selection operation on a map as an undoable step: doing it and undoing it both store the
// bytes and send them to the logger.
class GridEditCommand final : public QUndoCommand {
public:
    // done: the edit was stored and sent already (a typed cell, a block adjust), so the push
    // does not do it again.
    GridEditCommand(const QString& text, GridEdit edit, GridWrites& writes,
        std::function<void()> shown, bool done = false);

    void redo() override;
    void undo() override;

private:
    GridEdit edit_;
    GridWrites& writes_;
    std::function<void()> shown_;
    bool done_;
};

} // namespace th
