#pragma once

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
    void showBarometerHint(float) override { }
    void settingsApplied() override { }
    void calibrationChanged() override { }
    void showMessageWindow(const std::string&, bool) override { }
};

} // namespace th::linktest
