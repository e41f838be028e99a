/*
 * Stores a grid edit's bytes in the calibration image, then sends one block write per stored row,
 * covering its lowest to its highest changed address. With the port open, runs wait in a FIFO that
 * pump releases one per turn, paced by a counter that frameShown advances. Otherwise each run goes
 * out at once. Packets are built from the image when they leave, so a merged row carries its
 * latest bytes.
 */
#include "tune/grid_writes.h"

#include "link/protocol.h"
#include "tune/tune_writes.h"

#include <algorithm>
#include <map>
#include <span>

namespace th {
namespace {

TuneWrite WriteOf(int first, int last)
{
    // Turns inclusive bounds into a length: first 10 and last 14 give 5 bytes.
    return {TuneWrite::Target::ImageBytes, first, last - first + 1};
}

} // namespace

GridWrites::GridWrites(CalibrationState& calibration, TuneWrites& writes)
    : calibration_(calibration)
    , writes_(writes)
{
}

std::vector<GridWrites::RowRun> GridWrites::RowRuns(const GridEdit& edit)
{
    // Keyed by row start, so runs come out in ascending row order; unchanged bytes lying between
    // two changes in one row are resent too.
    std::map<int, RowRun> rows;
    for (const CellChange& change : edit.changes) {
        const auto it = rows.try_emplace(change.rowStart,
                                RowRun{change.rowStart, change.address, change.address})
                            .first;
        it->second.first = std::min(it->second.first, change.address);
        it->second.last = std::max(it->second.last, change.address);
    }
    std::vector<RowRun> runs;
    for (const auto& [start, run] : rows)
        runs.push_back(run);
    return runs;
}

int GridWrites::apply(const GridEdit& edit, bool undo)
{
    // Stored before any send, because every packet is built from the image.
    for (const CellChange& change : edit.changes)
        calibration_.calBlock[static_cast<std::size_t>(change.address)]
            = undo ? change.before : change.after;
    const std::vector<RowRun> runs = RowRuns(edit);
    const bool polling = writes_.link().portOpen();
    for (const RowRun& run : runs) {
        if (polling)
            wait(run);
        else
            sendNow(run);
    }
    // Pumped at once, so a queued run can leave now when the pacing already allows it.
    pump();
    return static_cast<int>(runs.size());
}

void GridWrites::wait(const RowRun& run)
{
    const auto same = std::find_if(waiting_.begin(), waiting_.end(),
        [&](const RowRun& w) { return w.rowStart == run.rowStart; });
    // Every call reaches the ledger, even when the run merges into one already waiting.
    writes_.ledger().queued(WriteOf(run.first, run.last));
    if (same == waiting_.end()) {
        waiting_.push_back(run);
        return;
    }
    same->first = std::min(same->first, run.first);
    same->last = std::max(same->last, run.last);
}

void GridWrites::frameShown()
{
    ++framesSinceWrite_;
    pump(true);
}

void GridWrites::pump(bool frame)
{
    TuneLink& link = writes_.link();
    if (!waiting_.empty() && !link.portOpen()) {
        dropWaiting();
        return;
    }
    // The counter starts at 9, so a first run goes without waiting; after a write, nine frames
    // must pass before the next one.
    if (framesSinceWrite_ < kFramesPerRowWrite || !link.portOpen() || link.blockWritesWaiting()
        || link.commandPending())
        return;
    // A spare turn resets the counter only when the callback reports that it used the turn.
    if (waiting_.empty()) {
        // Only between frames: outside polling a read would hold up the caller.
        if (frame && framesSinceWrite_ >= kFramesPerSpareTurn && spareTurn_ && spareTurn_())
            framesSinceWrite_ = 0;
        return;
    }
    const RowRun run = waiting_.front();
    waiting_.pop_front();
    // Built now from the image, so the row goes out with its latest bytes.
    CommandBuffer buffer;
    const int n = BuildWritePacket(buffer.bytes, kImageWrite, static_cast<std::uint16_t>(run.first),
        calibration_.calBlock.data() + run.first, run.last - run.first + 1);
    const std::span<const std::uint8_t> bytes(calibration_.calBlock.data() + run.first,
        static_cast<std::size_t>(run.last - run.first + 1));
    writes_.ledger().sent(WriteOf(run.first, run.last), bytes);
    // A refused packet comes back unanswered through the writes.
    (void)link.queueBlockWrite(std::span(buffer.bytes).first(static_cast<std::size_t>(n)));
    link.sendBlockWrites();
    framesSinceWrite_ = 0;
}

void GridWrites::sendNow(const RowRun& run)
{
    CommandBuffer buffer;
    const int n = BuildWritePacket(buffer.bytes, kImageWrite, static_cast<std::uint16_t>(run.first),
        calibration_.calBlock.data() + run.first, run.last - run.first + 1);
    const TuneWrite write = WriteOf(run.first, run.last);
    writes_.ledger().sent(write,
        std::span(
            calibration_.calBlock.data() + run.first, static_cast<std::size_t>(write.length)));
    const TuneWriteResult result
        = writes_.link().send(std::span(buffer.bytes).first(static_cast<std::size_t>(n)), write);
    if (result.outcome != WriteOutcome::Queued)
        writes_.writeAnswered(write, result.outcome, result.reply);
}

void GridWrites::dropWaiting()
{
    // Each waiting run is reported refused with reply 0, so it ends unconfirmed.
    for (const RowRun& run : waiting_)
        writes_.writeAnswered(WriteOf(run.first, run.last), WriteOutcome::Refused, 0);
    waiting_.clear();
}

} // namespace th
