/*
 * Replays one grid edit through the shared writes object for both redo and undo, then calls the
 * shown callback after each.
 */
#include "ui/grid_edit_command.h"

#include "tune/grid_writes.h"

namespace th {

GridEditCommand::GridEditCommand(
    const QString& text, GridEdit edit, GridWrites& writes, std::function<void()> shown)
    : QUndoCommand(text)
    , edit_(std::move(edit))
    , writes_(writes)
    , shown_(std::move(shown))
{
}

void GridEditCommand::redo()
{
    (void)writes_.apply(edit_);
    // Runs whatever apply reports, because its result is discarded in both directions.
    shown_();
}

void GridEditCommand::undo()
{
    (void)writes_.apply(edit_, true);
    shown_();
}

} // namespace th
