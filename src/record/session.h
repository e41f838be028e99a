#pragma once

#include "base/modes.h"
#include "base/transient_message.h"
#include "codes/trouble_code_view.h"
#include "link/link_state.h"
#include "link/poll_hooks.h"
#include "record/event_marker.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace th {

class ChannelCatalogue;
class ChartModel;
class Dashboard;
class DataPage;
class EventMarkers;
class FrameDecoder;
class FrameStore;
class Link;
class PortCheck;
enum class PortResult;
class Recorder;
class RecordingTriggers;
class SessionView;
class SettingsFile;
class Shell;
struct Settings;
struct SettingsState;

// The sequencer of a tick and of the mode commands: every duty belongs to a part of its own
// (recorder, triggers, charts, dashboard, decoder, data page); the session only calls them in
// their order and shows the outcome.
class Session final : public PollHooks {
public:
    struct Parts {
        Settings& settings;
        SettingsFile& settingsFile;
        SettingsState& settingsState;
        ChannelCatalogue& catalogue;
        FrameDecoder& decoder;
        DataPage& dataPage;
        FrameStore& store;
        Recorder& recorder;
        RecordingTriggers& triggers;
        ChartModel& charts;
        Dashboard& dashboard;
        Shell& shell;
        SessionView& view;
        EventMarkers& markers;
    };

    explicit Session(const Parts& parts);
    // The link and the log files are created after the session. autosave is run by the Review
    // command when a recording ends and the autosave setting is on: it quick-saves the log in
    // memory (on success the log's state becomes "file").
    void attach(Link& link, PortCheck& portCheck, std::function<void()> autosave)
    {
        link_ = &link;
        portCheck_ = &portCheck;
        autosave_ = std::move(autosave);
    }

    // The recording journal follows the log after every tick and every mode command.
    void attachJournal(std::function<void()> step) { journalStep_ = std::move(step); }

    void MonitorCommand();
    void ReviewCommand();
    void RecordCommand();
    // The Space key: Review while recording, Record while monitoring, then a 10-tick rest.
    void SpaceKey();

    // Reads and applies the settings; firstCall reads the keys that are read once only.
    void ReadSettings(bool firstCall);
    // The analog configuration or a display rule changed: catalogue, gauges and displays follow.
    void AnalogSetup();
    // Store record i becomes the frame on display, and every display shows it.
    void LoadReviewFrame(std::uint32_t i);
    // The frame every display shows: the last one received, or the record review loaded over
    // its first bytes.
    [[nodiscard]] const std::uint8_t* frameOnDisplay() const { return frameOnDisplay_.data(); }
    // The application's event queue ran empty.
    void IdleUpdate();
    // A cursor move picked a store record (or none): show it.
    void ShowCursorFrame(std::optional<std::uint32_t> frame);
    // Z: the frame's time becomes the time zero, then the frame is shown again.
    void TimeZeroAt(std::uint32_t frame);
    // The review scroll bar as the charts hold it.
    void ShowScroll();
    // A marker where the console stands: on the newest frame while monitoring or recording, on
    // the review cursor's record in review. False when there is no frame to put it on.
    bool MarkEvent(MarkerKind kind, std::string_view text = {});
    // The marker list edited the markers: the views and the journal follow.
    void MarkersEdited();
    // In review: the view and the cursor go to the record (a marker's), which is shown.
    void JumpToRecord(std::uint32_t record);

    [[nodiscard]] OperatingMode mode() const override;
    [[nodiscard]] StatusState statusState() const override;
    [[nodiscard]] float timeOrigin() const;
    [[nodiscard]] int autoRecordHold() const;
    TransientMessage& transientMessage() { return transientMessage_; }
    // The log file's name, shown with the "file" state.
    void setLogFileName(std::string_view name) { logFileName_ = name; }

    void autoRecordHoldStep() override;
    void messageWindowStep() override;
    bool triggerTest() override;
    void postTriggerSecond(bool triggered) override;
    void postTriggerLabel() override;
    void thirdTickDuties() override;
    void autoRecordStart(bool triggered) override;
    void statusTexts() override;
    void buttonStates() override;
    void enablePortBox(bool enabled) override;
    void rereadSettings() override;
    void calibrationAdopted() override;
    void handOffFrame(std::uint8_t* frame, int n) override;
    void gaugeUpdateWithoutFrame() override;
    void chartPacing() override;
    void reviewCommand() override { ReviewCommand(); }
    void pendingReplyDelivered(std::span<const std::uint8_t> reply) override;
    void linkEvent(LinkEvent event) override;

private:
    void monitorOnPort(PortResult port);
    void showFrame(const std::uint8_t* frame);
    void showBarometerHint();
    // Panel 3: the review position, or for a while the cause of a failed F8.
    void showReviewPanel();
    void journalStep();
    [[nodiscard]] bool live() const;
    // The markers the console sets by itself: a trigger's start and end, codes set and cleared.
    void markTrigger(bool triggered);
    void markCodes(std::uint32_t mask);
    // The ring became the log (Record, or Review from monitoring with more than 3 frames).
    void ringBecameLog(std::uint32_t logNumberBefore, bool ringCopied);

    Parts parts_;
    Link* link_ = nullptr;
    PortCheck* portCheck_ = nullptr;
    std::function<void()> autosave_;
    std::function<void()> journalStep_;
    TransientMessage transientMessage_;
    TroubleCodeView codes_;
    std::string logFileName_;
    std::string panelText_;
    std::string elapsedText_;
    std::array<char, 16> barometerDigits_{};
    std::string barometerHint_;
    bool causeShown_ = false;
    std::array<std::uint8_t, kReceiveBufferSize> frameOnDisplay_{};
    // Since monitoring started, a frame from the logger is on display: the trigger and the codes
    // then tell of the engine, not of a reviewed record.
    bool liveFrameShown_ = false;
    bool lastTriggered_ = false;
    std::uint32_t lastCodes_ = 0;
    bool linkWasLost_ = false;
};

} // namespace th
