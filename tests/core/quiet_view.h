#pragma once

#include "dash/warning_sound.h"
#include "link/shell.h"
#include "record/session_view.h"

namespace th::linktest {

// A session view that shows nothing; tests override what they look at.
class QuietSessionView : public SessionView {
public:
    void showFrame() override { }
    void showGaugesAgain() override { }
    void showTroubleCodes(const TroubleCodeView&) override { }
    void showModeButtons(OperatingMode) override { }
    void enablePortBox(bool) override { }
    void showBarometerHint(const std::string&) override { }
    void settingsApplied() override { }
    void calibrationChanged() override { }
    void showMessageWindow(const std::string&, bool) override { }
    void showTriggerCaption(std::string_view) override { }
    void showPostTriggerSeconds(std::string_view) override { }
    void showLogName(std::string_view) override { }
    void showScroll(const ReviewScroll&) override { }
    void applyVisibility(const PageVisibility&) override { }
};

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

class QuietSound final : public WarningSound {
public:
    void startKnockLoop() override { }
    void stopKnockLoop() override { }
    void playQuickSave() override { }
};

} // namespace th::linktest
