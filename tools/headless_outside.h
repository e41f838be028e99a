#pragma once

#include "base/shell.h"
#include "dash/warning_sound.h"
#include "record/session_view.h"

#include <ostream>
#include <string>

namespace th::log_tool {

// The console's outside without a desktop: nothing is drawn or sounded, and what the console
// would put in a message box goes to the error stream instead.
class HeadlessShell final : public Shell {
public:
    explicit HeadlessShell(std::ostream& err)
        : err_(err)
    {
    }
    void beep() override { }
    void tone(int, int) override { }
    void messageBox(const std::string& text, const std::string&) override
    {
        err_ << "tallyhawk-log: " << text << '\n';
    }
    void setStatusText(StatusPanel, const std::string&) override { }
    void repaintLinkIndicator(LinkIndicator) override { }
    void setWindowTitle(const std::string&) override { }
    void debugTrace(const std::string&) override { }

private:
    std::ostream& err_;
};

class SilentSound final : public WarningSound {
public:
    void startKnockLoop() override { }
    void stopKnockLoop() override { }
    void playQuickSave() override { }
};

} // namespace th::log_tool
