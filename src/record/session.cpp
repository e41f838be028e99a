/*
 * Sequences the console's mode commands and its per-tick duties, handing each job to the parts it
 * was built with and pushing their results to the view and the shell. Monitor first waits for the
 * link to open the port, while Review and Record ask the recorder to change mode and then refresh
 * the charts, scroll bar, markers and journal. Each received frame passes through handOffFrame
 * into the store, the displays and the charts. A copy of the frame on display is kept so that
 * review loads, idle updates and markers read the same bytes.
 */
#include "record/session.h"

#include "base/number_format.h"
#include "codes/trouble_code_view.h"
#include "dash/dashboard.h"
#include "frame/analog_setup.h"
#include "frame/data_page.h"
#include "frame/display_rules.h"
#include "frame/frame_decoder.h"
#include "frame/frame_layout.h"
#include "frame/prepare_frame.h"
#include "link/link.h"
#include "link/port_check.h"
#include "link/port_discovery.h"
#include "record/chart_channels.h"
#include "record/chart_model.h"
#include "record/event_markers.h"
#include "record/frame_store.h"
#include "record/recorder.h"
#include "record/recording_triggers.h"
#include "record/session_view.h"
#include "settings/settings_apply.h"
#include "settings/settings_file.h"

#include <algorithm>

namespace th {

namespace {

// The starting capacity for the panel and name strings, so most later assigns do not reallocate.
constexpr std::size_t kPanelTextReserve = 512;

// A frame's own time for its marker: whole milliseconds, so the marker file's three decimals
// hold it exactly.
double MarkerSecondsOf(const std::uint8_t* frame)
{
    // For example, a frame time of 1234567 ms gives 1234.567 s.
    return ReadU32(frame, frame_byte::kFrameTime) / 1000.0;
}

} // namespace

Session::Session(const Parts& parts)
    : parts_(parts)
{
    panelText_.reserve(kPanelTextReserve);
    elapsedText_.reserve(kPanelTextReserve);
    logFileName_.reserve(kPanelTextReserve);
    // Room for the formatted digits plus the three letters of "KPA" appended in showBarometerHint.
    barometerHint_.reserve(barometerDigits_.size() + 3);
}

OperatingMode Session::mode() const
{
    return parts_.recorder.Mode();
}

StatusState Session::statusState() const
{
    return parts_.recorder.Status();
}

float Session::timeOrigin() const
{
    return parts_.recorder.TimeOrigin();
}

int Session::autoRecordHold() const
{
    return parts_.recorder.AutoRecordHold();
}

void Session::MonitorCommand()
{
    // A closed port is searched for over the next ticks; monitoring starts once it is open.
    link_->OpenPortThen([this](PortResult port) { monitorOnPort(port); });
}

void Session::monitorOnPort(PortResult port)
{
    switch (port) {
    case PortResult::Open:
        break;
    case PortResult::Busy:
        parts_.shell.beep(); // another exchange holds the port
        return;
    case PortResult::Cancelled: // a Review or Exit ended the search
        return;
    case PortResult::NoLogger:
        NoLoggerSignal(parts_.shell);
        portCheck_->explainNoLogger();
        showReviewPanel();
        return;
    }
    int ringFill = link_->state().ringFill;
    const MonitorOutcome outcome
        = parts_.recorder.Monitor(link_->atStart() && !link_->portOpen(), ringFill);
    journalStep();
    // Leaving a recording leaves the charts and the scroll bar untouched.
    if (outcome == MonitorOutcome::LeftRecording)
        return;
    ChartModel& charts = parts_.charts;
    charts.ResetScrollBar();
    charts.ClearCharts();
    if (outcome == MonitorOutcome::PortGone) {
        // A port that went away during the start turns the command into a Review.
        ReviewCommand();
    } else if (outcome == MonitorOutcome::Started) {
        // On a fresh start liveFrameShown_ is cleared and the ring emptied, so no automatic marker
        // is set until a frame from the logger has been shown.
        liveFrameShown_ = false;
        link_->emptyRing();
        charts.HideCursors();
        charts.ClearCharts();
    }
    ShowScroll();
}

void Session::ReviewCommand()
{
    const LinkState& link = link_->state();
    // ringBecameLog compares the log numbers from before and after Review, and counts the ring as
    // copied only when it held at least kFewestRingFrames frames before the call.
    const std::uint32_t logBefore = parts_.recorder.LogNumber();
    const bool ringCopied = link.ringFill >= kFewestRingFrames;
    const ReviewOutcome outcome = parts_.recorder.Review(
        link.ringIndex, link.ringFill, parts_.settings.quickSave.autosaveAfterRecording);
    ringBecameLog(logBefore, ringCopied);
    liveFrameShown_ = false;
    link_->ResetForReview();
    // A Review from inside the tick (link lost, store full) saves once the tick has returned.
    if (outcome.autosave)
        link_->whenFree([this] { autosave_(); });
    ChartModel& charts = parts_.charts;
    // The scroll bar and the charts change only as the recorder's outcome asks; ShowScroll then
    // mirrors whatever the charts hold.
    if (outcome.showScrollBar)
        charts.ShowScrollBar(outcome.scrollMaximum);
    if (outcome.redraw) {
        charts.ReviewRedrawAll();
        charts.SetUpCharts();
    }
    ShowScroll();
    journalStep();
}

void Session::RecordCommand()
{
    const LinkState& link = link_->state();
    const std::uint32_t logBefore = parts_.recorder.LogNumber();
    parts_.recorder.Record(link.ringIndex, link.ringFill, parts_.decoder.Live().frameTime);
    // Record always counts the ring as copied, so the markers move whenever the log number
    // changed.
    ringBecameLog(logBefore, true);
    parts_.view.showLogName(kLogNotSavedText);
    journalStep();
}

void Session::SpaceKey()
{
    // A press refused by ClaimSpaceHold does nothing; in any mode other than recording or
    // monitoring the press is accepted but runs no command.
    if (!parts_.recorder.ClaimSpaceHold())
        return;
    if (mode() == OperatingMode::Recording)
        ReviewCommand();
    else if (mode() == OperatingMode::Monitoring)
        RecordCommand();
}

void Session::ReadSettings(bool firstCall)
{
    (void)parts_.settingsFile.Read(parts_.settings, firstCall, parts_.settingsState);
    // The logger's device found by its stable path shows the number it has now.
    if (firstCall && link_ != nullptr)
        (void)FindPortByStablePath(link_->devices(), parts_.settings.comm);
    AnalogSetup();
    // The chart keys are read once, after the gauge set-up has said which channels the charts
    // offer: a channel not offered becomes channel 0.
    if (firstCall)
        parts_.charts.Channels().SetChannels(parts_.settings.graphChannel);
    parts_.view.settingsApplied();
}

void Session::AnalogSetup()
{
    ApplyAnalogSetup(parts_.catalogue, parts_.settings);
    const PageVisibility visibility = parts_.dashboard.GaugeSetup();
    parts_.charts.Channels().ApplyAvailability(visibility.afrCorrectionItems);
    parts_.view.applyVisibility(visibility);
}

void Session::LoadReviewFrame(std::uint32_t i)
{
    // The record is copied into frameOnDisplay_ before it is shown, so later markers and idle
    // updates read the same frame.
    const auto record = parts_.store.Record(i);
    std::copy(record.begin(), record.end(), frameOnDisplay_.begin());
    showFrame(frameOnDisplay_.data());
}

void Session::IdleUpdate()
{
    const LinkState& link = link_->state();
    parts_.charts.IdleUpdate(mode(), link.ringIndex, link.ringFill, frameOnDisplay_.data());
}

void Session::ShowCursorFrame(std::optional<std::uint32_t> frame)
{
    // An empty pick leaves the frame on display as it was.
    if (frame)
        LoadReviewFrame(*frame);
}

void Session::TimeZeroAt(std::uint32_t frame)
{
    // The frame is loaded first so that the decoder's frame time is this frame's, then loaded
    // again so every display decodes it against the new origin.
    LoadReviewFrame(frame);
    parts_.recorder.SetTimeOrigin(parts_.decoder.Live().frameTime);
    LoadReviewFrame(frame);
}

void Session::ShowScroll()
{
    parts_.view.showScroll(parts_.charts.Scroll());
}

void Session::autoRecordHoldStep()
{
    parts_.recorder.HoldStep();
}

void Session::messageWindowStep()
{
    const bool visible = transientMessage_.Step();
    // The message window gets its text and its visibility on every step.
    parts_.view.showMessageWindow(transientMessage_.text(), visible);
}

bool Session::triggerTest()
{
    const DecodedFrame& decoded = parts_.decoder.Decoded();
    const bool triggered = parts_.triggers.TriggerTest(
        parts_.settings.triggers, decoded.live.throttle, decoded.live.knockRetard, decoded.dtcMask);
    // The caption is shown on every test, before any marker is set.
    parts_.view.showTriggerCaption(parts_.triggers.Caption());
    markTrigger(triggered);
    return triggered;
}

void Session::postTriggerSecond(bool triggered)
{
    if (parts_.triggers.PostTriggerSecond(triggered))
        ReviewCommand();
}

void Session::postTriggerLabel()
{
    parts_.view.showPostTriggerSeconds(parts_.triggers.Label8Text());
}

void Session::thirdTickDuties()
{
    BuildTroubleCodeView(parts_.decoder.Decoded().dtcMask, link_->state().titleText, codes_);
    parts_.shell.setWindowTitle(codes_.title);
    parts_.view.showTroubleCodes(codes_);
    parts_.charts.SetUpCharts();
    showBarometerHint();
}

void Session::showBarometerHint()
{
    // FormatFixed returns how many characters it wrote into barometerDigits_; only those n are
    // copied before "KPA" is appended.
    const std::size_t n = FormatFixed(parts_.settings.barometer, 1, barometerDigits_);
    barometerHint_.assign(barometerDigits_.data(), n);
    barometerHint_ += "KPA";
    parts_.view.showBarometerHint(barometerHint_);
}

void Session::autoRecordStart(bool triggered)
{
    if (parts_.recorder.AutoRecordStep(triggered))
        RecordCommand();
}

void Session::statusTexts()
{
    panelText_.assign(parts_.recorder.StatusText(logFileName_));
    parts_.shell.setStatusText(StatusPanel::LogState, panelText_);
    showReviewPanel();
    journalStep();
}

void Session::journalStep()
{
    if (journalStep_)
        journalStep_();
}

void Session::showReviewPanel()
{
    // Why F8 found no logger stands in the review position's place for a few seconds.
    const auto cause = portCheck_ != nullptr ? portCheck_->noLoggerCause() : std::nullopt;
    const auto position
        = cause ? cause : parts_.charts.ReviewPositionText(mode(), parts_.store.RecordCount());
    if (position) {
        panelText_.assign(*position);
        parts_.shell.setStatusText(StatusPanel::ReviewPosition, panelText_);
    } else if (causeShown_) {
        parts_.shell.setStatusText(StatusPanel::ReviewPosition, {});
    }
    causeShown_ = cause.has_value();
}

void Session::buttonStates()
{
    parts_.view.showModeButtons(mode());
}

void Session::enablePortBox(bool enabled)
{
    parts_.view.enablePortBox(enabled);
}

void Session::rereadSettings()
{
    ReadSettings(false);
}

void Session::calibrationAdopted()
{
    parts_.view.calibrationChanged();
}

void Session::handOffFrame(std::uint8_t* frame, int n)
{
    // The frame is prepared in place before any copy, so the display, the store and the charts all
    // see the prepared bytes.
    PrepareFrame(frame, n, parts_.settings.analog.mafRangeIndex);
    // n is clamped to 0 to kReceiveBufferSize, so a negative or oversized count never copies past
    // the buffer.
    std::copy_n(frame, std::clamp(n, 0, kReceiveBufferSize), frameOnDisplay_.begin());
    const int ringIndex = link_->state().ringIndex;
    // A full store ends the recording now; this tick's displays still show the frame.
    if (parts_.recorder.StoreFrame(frame, n, ringIndex))
        ReviewCommand();
    parts_.markers.FrameArrived();
    showFrame(frame);
    parts_.charts.StoreHistory(ringIndex);
    // A full store has just ended the recording: that frame tells no more events.
    if (live()) {
        markCodes(parts_.decoder.Decoded().dtcMask);
        liveFrameShown_ = true;
    }
}

void Session::showFrame(const std::uint8_t* frame)
{
    const OperatingMode current = mode();
    parts_.decoder.DecodeFrame(frame, current, timeOrigin());
    const DecodedFrame& decoded = parts_.decoder.Decoded();
    parts_.charts.ReadOuts(frame);
    parts_.dashboard.GaugeUpdate(decoded, current);
    parts_.dataPage.Update(decoded, parts_.catalogue, RulesFromSettings(parts_.settings));
    // Outside monitoring and recording panel 1 tells the reviewed frame's time.
    if (decoded.elapsed.shown) {
        elapsedText_.assign(decoded.elapsed.Text());
        parts_.shell.setStatusText(StatusPanel::FrameRate, elapsedText_);
    }
    parts_.view.showFrame();
}

void Session::gaugeUpdateWithoutFrame()
{
    parts_.dashboard.GaugeUpdate(parts_.decoder.Decoded(), mode());
    parts_.view.showGaugesAgain();
}

void Session::chartPacing()
{
    parts_.charts.Pace(parts_.settings.comm.graphSkip);
}

bool Session::live() const
{
    return mode() == OperatingMode::Monitoring || mode() == OperatingMode::Recording;
}

bool Session::MarkEvent(MarkerKind kind, std::string_view text)
{
    EventMarkers& markers = parts_.markers;
    const std::uint32_t count = parts_.store.RecordCount();
    const OperatingMode current = mode();
    // The marker time comes from frameOnDisplay_: the last frame received, or the record last
    // loaded for review.
    const double seconds = MarkerSecondsOf(frameOnDisplay_.data());
    if (current == OperatingMode::Monitoring) {
        // The last argument stays true until a frame from the logger has been shown since
        // monitoring started.
        markers.MarkLive(kind, text, seconds, !liveFrameShown_);
    } else if (current == OperatingMode::Recording) {
        // The newest frame is the last record; before the first one the next frame is record 0.
        markers.Mark(count == 0 ? 0 : count - 1, seconds, kind, text);
    } else {
        if (count == 0)
            return false;
        // The review cursor's index is clamped to the last record, and the marker takes that
        // record's own time rather than the displayed frame's: with 500 records and the cursor at
        // 600, record 499 is marked.
        const std::uint32_t record = std::min(parts_.charts.Cursor().ReviewIndex(), count - 1);
        markers.Mark(record, MarkerSecondsOf(parts_.store.Record(record).data()), kind, text);
    }
    parts_.view.markersChanged();
    return true;
}

void Session::MarkersEdited()
{
    parts_.view.markersChanged();
    journalStep();
}

void Session::JumpToRecord(std::uint32_t record)
{
    const auto frame = parts_.charts.CursorToRecord(record, mode(), parts_.store.RecordCount());
    if (!frame)
        return;
    LoadReviewFrame(*frame);
    ShowScroll();
}

void Session::ringBecameLog(std::uint32_t logNumberBefore, bool ringCopied)
{
    // Nothing moves when the log number is unchanged or the ring was too short to be copied.
    if (parts_.recorder.LogNumber() == logNumberBefore || !ringCopied)
        return;
    parts_.markers.RingBecameLog(parts_.store.RecordCount());
    parts_.view.markersChanged();
}

void Session::markTrigger(bool triggered)
{
    // In review the trigger test reads the reviewed record: no event of the engine.
    if (!live() || !liveFrameShown_) {
        lastTriggered_ = false;
        return;
    }
    // Only a change of state sets a marker: true after false marks a start, and false after true
    // marks an end.
    if (triggered != lastTriggered_)
        (void)MarkEvent(triggered ? MarkerKind::TriggerStart : MarkerKind::TriggerEnd);
    lastTriggered_ = triggered;
}

void Session::markCodes(std::uint32_t mask)
{
    // The codes already set when monitoring starts are no event of this run.
    const std::uint32_t before = liveFrameShown_ ? lastCodes_ : mask;
    lastCodes_ = mask;
    // For example, before 0x6 and mask 0x3 give set 0x1 and cleared 0x4, so one marker is set for
    // each.
    if (const std::uint32_t set = mask & ~before; set != 0)
        (void)MarkEvent(MarkerKind::CodeSet, TroubleCodeNumbers(set));
    if (const std::uint32_t cleared = before & ~mask; cleared != 0)
        (void)MarkEvent(MarkerKind::CodeCleared, TroubleCodeNumbers(cleared));
}

void Session::linkEvent(LinkEvent event)
{
    // Each Lost event marks a loss; any other event marks LinkBack only once after a loss.
    if (event == LinkEvent::Lost) {
        (void)MarkEvent(MarkerKind::LinkLost);
        linkWasLost_ = true;
    } else if (linkWasLost_) {
        (void)MarkEvent(MarkerKind::LinkBack);
        linkWasLost_ = false;
    }
}

void Session::pendingReplyDelivered(std::span<const std::uint8_t> /*reply*/)
{
    // No user command queues a read yet; the tune window's live reads will take their replies
    // here.
}

} // namespace th
