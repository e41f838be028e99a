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
    GridEditCommand(
        const QString& text, GridEdit edit, GridWrites& writes, std::function<void()> shown);

    void redo() override;
    void undo() override;

private:
    GridEdit edit_;
    GridWrites& writes_;
    std::function<void()> shown_;
};

} // namespace th
