#pragma once

#include "codes/trouble_code_view.h"
#include "command/message_window.h"
#include "link/poll_hooks.h"
#include "record/modes.h"

#include <array>
#include <cstdint>
#include <string>

namespace th {

class ChannelCatalogue;
class DataPage;
class FrameDecoder;
class Link;
class SessionView;
class SettingsFile;
class Shell;
struct Settings;
struct SettingsState;

// The operating mode and what every tick and every frame does outside the link itself:
// the Monitor and Review commands, the frame displays, the trouble-code page, the status texts.
class Session final : public PollHooks {
public:
    struct Parts {
        Settings& settings;
        SettingsFile& settingsFile;
        SettingsState& settingsState;
        ChannelCatalogue& catalogue;
        FrameDecoder& decoder;
        DataPage& dataPage;
        Shell& shell;
        SessionView& view;
    };

    explicit Session(const Parts& parts);
    // The link is created after the session, which is its hooks.
    void attach(Link& link) { link_ = &link; }

    void MonitorCommand();
    void ReviewCommand();
    void RecordCommand();

    // Reads and applies the settings; firstCall reads the keys that are read once only.
    void ReadSettings(bool firstCall);
    // The analog configuration or a display rule changed: catalogue and displays follow.
    void AnalogSetup();

    OperatingMode mode() const override { return mode_; }
    StatusState statusState() const override { return status_; }
    float timeOrigin() const { return timeOrigin_; }
    [[nodiscard]] int autoRecordHold() const { return autoRecordHold_; }
    void setAutoRecordHold(int ticks) { autoRecordHold_ = ticks; }

    MessageWindow& messageWindow() { return messageWindow_; }

    void autoRecordHoldStep() override;
    void messageWindowStep() override;
    bool triggerTest() override;
    void postTriggerSecond(bool triggered) override;
    void postTriggerLabel() override;
    void autoRecordStart(bool triggered) override;
    void chartPacing() override;
    void pendingReplyDelivered(std::span<const std::uint8_t> reply) override;
    void thirdTickDuties() override;
    void statusTexts() override;
    void buttonStates() override;
    void enablePortBox(bool enabled) override;
    void rereadSettings() override;
    void calibrationAdopted() override;
    void handOffFrame(std::uint8_t* frame, int n) override;
    void gaugeUpdateWithoutFrame() override;
    void reviewCommand() override { ReviewCommand(); }

private:
    Parts parts_;
    Link* link_ = nullptr;
    OperatingMode mode_ = OperatingMode::Idle;
    StatusState status_ = StatusState::None;
    float timeOrigin_ = 0.0f;
    int autoRecordHold_ = 0;
    MessageWindow messageWindow_;
    TroubleCodeView codes_;
    std::array<char, 16> barometerDigits_{};
    std::string barometerHint_;
    std::uint32_t recordCount_ = 0;
    std::string statusText_;
};

} // namespace th
