#pragma once

#include "base/modes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace th {

class FrameRing;
class FrameStore;

inline constexpr std::string_view kLogNotSavedText = "Log Not Saved!";
inline constexpr int kAutoRecordHoldTicks = 10;

// What the Review command leaves to its caller, in this order: quick-save the log (which sets
// the status state to file on success), show the review scroll bar, redraw the charts.
struct ReviewOutcome {
    bool autosave = false;
    bool showScrollBar = false;
    int scrollMaximum = 0; // RecordCount - 400
    bool redraw = false; // review redraw of all four charts, then the chart set-up
};

// What the Monitor command's caller does next (the port is already open).
enum class MonitorOutcome {
    LeftRecording, // now monitoring with the log recorded: nothing more
    PortGone, // now idle with no log: reset the scroll bar, clear the charts, run Review
    AlreadyMonitoring, // reset the scroll bar, clear the charts
    Started, // reset the scroll bar, clear the charts, hide the cursors, charts 2-4 mouse off,
             // clear the charts again
};

// The operating mode, the status state of the log in memory, and the commands and per-tick
// steps that move them. Works on the frame ring and store it is given; the ring's newest slot
// and filling are the link's and come in as arguments.
class Recorder {
public:
    Recorder(FrameStore& store, FrameRing& ring);

    [[nodiscard]] OperatingMode Mode() const { return mode_; }
    [[nodiscard]] StatusState Status() const { return status_; }
    [[nodiscard]] float TimeOrigin() const { return timeOrigin_; }
    [[nodiscard]] int AutoRecordHold() const { return autoRecordHold_; }
    // Counts the Record commands and the Reviews that make the ring a log, so that a new log
    // in the store is told apart from the one before it.
    [[nodiscard]] std::uint32_t LogNumber() const { return logNumber_; }

    // For the log loader, the download and the savers.
    void SetStatus(StatusState status) { status_ = status; }
    void SetTimeOrigin(float seconds) { timeOrigin_ = seconds; }

    // The store half of the frame hand-off, after the link advanced RingIndex: the frame goes
    // into ring slot ringIndex and, while recording, into the store. True when the store is
    // full: the Review command must run now.
    [[nodiscard]] bool StoreFrame(const std::uint8_t* frame, int n, int ringIndex);

    // The Record command, without the log name box (it shows kLogNotSavedText).
    void Record(int ringIndex, int ringFill, float frameTimeOnDisplay);

    // The Review command without the link reset and without what ReviewOutcome lists.
    [[nodiscard]] ReviewOutcome Review(int ringIndex, int ringFill, bool autosaveAfterRecording);

    // The Monitor command after the port was found open. ringFill is the link's: emptied when
    // monitoring starts.
    [[nodiscard]] MonitorOutcome Monitor(bool linkAtStartAndPortClosed, int& ringFill);

    // At the start of every tick.
    void HoldStep();
    // The Space key: false while the hold runs; otherwise starts the hold and returns true.
    [[nodiscard]] bool ClaimSpaceHold();
    // After the link state machine. True when the Record command must run now.
    [[nodiscard]] bool AutoRecordStep(bool triggered);

    // Panel 2 of the status bar; fileName is the log's file name, shown in the file state.
    // The text is built in a buffer reserved once.
    [[nodiscard]] std::string_view StatusText(std::string_view fileName);

private:
    FrameStore& store_;
    FrameRing& ring_;
    OperatingMode mode_ = OperatingMode::Idle;
    StatusState status_ = StatusState::None;
    float timeOrigin_ = 0.0f;
    int autoRecordHold_ = 0;
    std::uint32_t logNumber_ = 0;
    std::string statusText_;
};

} // namespace th
