#pragma once

#include "base/calibration_state.h"
#include "tune/grid_edit.h"

#include <deque>
#include <functional>
#include <vector>

namespace th {

class TuneWrites;

// Stores a grid operation's bytes in the image and sends them as one block write per changed
// row run (from the first to the last changed byte of a stored row). While polling, the runs
// go through the link's block-write queue one at a time, paced: a write takes the place of the
// frame after it (the logger settles), so one row goes out every tenth frame, which keeps the
// frame rate at 16 a second or more while a whole map is written. A row still waiting when it
// changes again goes out once, with its latest bytes. Without polling each run is sent at once.
// Every outcome reaches TuneWrites, so an unanswered run is shown unconfirmed like any write.
class GridWrites {
public:
    static constexpr int kFramesPerRowWrite = 9;
    // A spare turn comes later: an exchange costs a little more than the frame it replaces, and
    // reading back must cost less than one frame in ten.
    static constexpr int kFramesPerSpareTurn = 12;

    GridWrites(CalibrationState& calibration, TuneWrites& writes);

    // Stores the edit's new bytes (its old ones when undoing) and sends them; the number of row
    // runs it changed.
    int apply(const GridEdit& edit, bool undo = false);
    // Every frame shown while polling: the next row goes to the queue when its turn has come.
    // When the port has closed meanwhile, what waits will never go: it is reported unanswered.
    void frameShown();
    // Monitoring ended: what waits will never go (nor after a later Monitor, behind the user's
    // back); it is reported unanswered.
    void pollingEnded() { dropWaiting(); }
    [[nodiscard]] int rowWritesWaiting() const { return static_cast<int>(waiting_.size()); }
    // Who may use a turn no row write needs (the read-backs): true when it did, so one exchange
    // at most takes the place of every tenth frame, whoever makes it.
    void setSpareTurn(std::function<bool()> spare) { spareTurn_ = std::move(spare); }

private:
    struct RowRun {
        int rowStart = 0;
        int first = 0;
        int last = 0;
    };

    [[nodiscard]] static std::vector<RowRun> RowRuns(const GridEdit& edit);
    void wait(const RowRun& run);
    void pump(bool frame = false);
    void sendNow(const RowRun& run);
    void dropWaiting();

    CalibrationState& calibration_;
    TuneWrites& writes_;
    std::deque<RowRun> waiting_;
    int framesSinceWrite_ = kFramesPerRowWrite;
    std::function<bool()> spareTurn_;
};

} // namespace th
