/*
 * An undo step that wraps a GridEdit; redo and undo both apply it through GridWrites and then call
 * shown_.
 */
#include "ui/tune/grid_edit_command.h"

#include "tune/grid_writes.h"

namespace th {

GridEditCommand::GridEditCommand(
    const QString& text, GridEdit edit, GridWrites& writes, std::function<void()> shown, bool done)
    : QUndoCommand(text)
    , edit_(std::move(edit))
    , writes_(writes)
    , shown_(std::move(shown))
    , done_(done)
{
}

void GridEditCommand::redo()
{
    // QUndoStack::push calls redo at once; done_ skips only that first apply.
    if (!done_)
        (void)writes_.apply(edit_);
    done_ = false;
    shown_();
}

void GridEditCommand::undo()
{
    (void)writes_.apply(edit_, true);
    shown_();
}

} // namespace th
