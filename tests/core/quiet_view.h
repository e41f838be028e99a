#pragma once

#include "base/shell.h"
#include "dash/warning_sound.h"
#include "link/poll_hooks.h"
#include "record/session_view.h"

namespace th::linktest {

using QuietSessionView = BlankSessionView;

// A shell that keeps nothing, so it allocates nothing.
class QuietShell final : public Shell {
public:
    void beep() override { }
    void tone(int, int) override { }
    void messageBox(const std::string&, const std::string&) override { }
    void setStatusText(StatusPanel, const std::string&) override { }
    void repaintLinkIndicator(LinkIndicator) override { }
    void setWindowTitle(const std::string&) override { }
    void debugTrace(const std::string&) override { }
};

// A tick whose duties all do nothing, monitoring: for the link on its own.
class QuietPollHooks : public PollHooks {
public:
    OperatingMode mode() const override { return OperatingMode::Monitoring; }
    StatusState statusState() const override { return StatusState::Monitoring; }
    void autoRecordHoldStep() override { }
    void messageWindowStep() override { }
    bool triggerTest() override { return false; }
    void postTriggerSecond(bool) override { }
    void postTriggerLabel() override { }
    void thirdTickDuties() override { }
    void autoRecordStart(bool) override { }
    void statusTexts() override { }
    void buttonStates() override { }
    void enablePortBox(bool) override { }
    void rereadSettings() override { }
    void calibrationAdopted() override { }
    // Discards each frame, so a test using these hooks sees no frame data unless it watches
    // elsewhere.
    void handOffFrame(std::uint8_t*, int) override { }
    void gaugeUpdateWithoutFrame() override { }
    void chartPacing() override { }
    void reviewCommand() override { }
    void pendingReplyDelivered(std::span<const std::uint8_t>) override { }
    void linkEvent(LinkEvent) override { }
};

class QuietSound final : public WarningSound {
public:
    void startKnockLoop() override { }
    void stopKnockLoop() override { }
    void playQuickSave() override { }
};

} // namespace th::linktest
