/*
 * Moves the operating mode and the log's status state through the Record, Review and Monitor
 * commands and their per-tick steps. Every frame goes through StoreFrame into the ring, and into
 * the store only while recording. Record, and Review from monitoring, copy the ring into the store
 * first. The auto-record hold is one tick counter, shared by the Space key and the triggers and
 * counted down by HoldStep.
 */
#include "record/recorder.h"

#include "record/frame_ring.h"
#include "record/frame_store.h"
#include "record/review_scroll.h"

#include <charconv>

namespace th {
namespace {

constexpr std::size_t kStatusTextReserve = 512;

constexpr std::string_view kMonitoringText = "    Monitoring    ";
constexpr std::string_view kRecordingText = "Recording:   ";
constexpr std::string_view kRecordedText = "Recorded:    ";
constexpr std::string_view kFramesText = " Frames";
constexpr std::string_view kFileText = " File:    ";
constexpr std::string_view kNoLogText = "No Log File Loaded";

} // namespace

Recorder::Recorder(FrameStore& store, FrameRing& ring)
    : store_(store)
    , ring_(ring)
{
    statusText_.reserve(kStatusTextReserve);
}

// The ring gets the frame in every mode, so its history is there when a recording starts.
bool Recorder::StoreFrame(const std::uint8_t* frame, int n, int ringIndex)
{
    ring_.Put(ringIndex, frame, n);
    if (mode_ != OperatingMode::Recording)
        return false;
    return store_.Append(frame, n);
}

void Recorder::Record(int ringIndex, int ringFill, float frameTimeOnDisplay)
{
    // Zeroing first means a ring of fewer than four frames starts an empty log.
    store_.SetRecordCount(0);
    store_.CopyRingToStore(ring_, ringIndex, ringFill);
    ++logNumber_;
    mode_ = OperatingMode::Recording;
    status_ = StatusState::Recording;
    timeOrigin_ = frameTimeOnDisplay;
}

ReviewOutcome Recorder::Review(int ringIndex, int ringFill, bool autosaveAfterRecording)
{
    mode_ = OperatingMode::Review;
    ReviewOutcome outcome;
    // Ending a recording keeps the store as it is; from monitoring the ring becomes the log; a
    // recorded log is shown again.
    if (status_ == StatusState::Recording) {
        status_ = StatusState::Recorded;
        // The scroll bar and the redraw follow whether or not the autosave succeeds.
        outcome.autosave = autosaveAfterRecording;
    } else if (status_ == StatusState::Monitoring) {
        store_.CopyRingToStore(ring_, ringIndex, ringFill);
        ++logNumber_;
        status_ = StatusState::Recorded;
    } else if (status_ != StatusState::Recorded) {
        // In the none and file states only the mode changes.
        return outcome;
    }
    const std::uint32_t count = store_.RecordCount();
    outcome.showScrollBar = count >= static_cast<std::uint32_t>(kReviewWindow);
    if (outcome.showScrollBar)
        outcome.scrollMaximum = static_cast<int>(count) - kReviewWindow;
    outcome.redraw = true;
    return outcome;
}

MonitorOutcome Recorder::Monitor(bool linkAtStartAndPortClosed, int& ringFill)
{
    if (mode_ == OperatingMode::Recording) {
        mode_ = OperatingMode::Monitoring;
        status_ = StatusState::Recorded;
        return MonitorOutcome::LeftRecording;
    }
    // Set before the port check, which replaces it with None.
    status_ = StatusState::Monitoring;
    if (linkAtStartAndPortClosed) {
        mode_ = OperatingMode::Idle;
        status_ = StatusState::None;
        return MonitorOutcome::PortGone;
    }
    if (mode_ == OperatingMode::Monitoring)
        return MonitorOutcome::AlreadyMonitoring;
    mode_ = OperatingMode::Monitoring;
    // Only a fresh start empties the link's fill; AlreadyMonitoring keeps it.
    ringFill = 0;
    return MonitorOutcome::Started;
}

void Recorder::HoldStep()
{
    if (autoRecordHold_ > 0)
        --autoRecordHold_;
}

bool Recorder::ClaimSpaceHold()
{
    if (autoRecordHold_ != 0)
        return false;
    // The Space key and AutoRecordStep share this hold, so neither succeeds within
    // kAutoRecordHoldTicks ticks of the other.
    autoRecordHold_ = kAutoRecordHoldTicks;
    return true;
}

bool Recorder::AutoRecordStep(bool triggered)
{
    // A recording not yet saved is never overwritten by a trigger.
    if (status_ == StatusState::Recorded || mode_ != OperatingMode::Monitoring
        || autoRecordHold_ != 0 || !triggered)
        return false;
    autoRecordHold_ = kAutoRecordHoldTicks;
    return true;
}

std::string_view Recorder::StatusText(std::string_view fileName)
{
    const auto appendCount = [this] {
        char digits[16];
        // Sixteen chars hold any uint32; 1234 records while recording read "Recording:   1234
        // Frames".
        const auto end = std::to_chars(digits, digits + sizeof digits, store_.RecordCount()).ptr;
        statusText_.append(digits, end);
        statusText_.append(kFramesText);
    };
    switch (status_) {
    case StatusState::Monitoring:
        statusText_.assign(kMonitoringText);
        break;
    case StatusState::Recording:
        statusText_.assign(kRecordingText);
        appendCount();
        break;
    case StatusState::Recorded:
        statusText_.assign(kRecordedText);
        appendCount();
        break;
    case StatusState::File:
        statusText_.assign(kFileText);
        statusText_.append(fileName);
        break;
    case StatusState::None:
        statusText_.assign(kNoLogText);
        break;
    }
    // The view points into statusText_ and is good only until the next call.
    return statusText_;
}

} // namespace th
