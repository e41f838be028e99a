#pragma once

#include <string>

namespace th {

// The four panels of the status bar.
enum class StatusPanel { Indicator = 0, FrameRate = 1, LogState = 2, ReviewPosition = 3 };

// What panel 0 shows of the link.
enum class LinkIndicator { NotConnected = 0, Connected = 1, Recording = 2 };

// What the user sees or hears, as the core asks for it. The Qt layer implements it
// with sounds, message boxes and the status bar; tests record the calls.
class Shell {
public:
    virtual ~Shell() = default;
    // The system's default beep.
    virtual void beep() = 0;
    virtual void tone(int hz, int ms) = 0;
    virtual void messageBox(const std::string& text, const std::string& title) = 0;
    virtual void setStatusText(StatusPanel panel, const std::string& text) = 0;
    // Panel 0 is drawn from the link indicator.
    virtual void repaintLinkIndicator(LinkIndicator indicator) = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    virtual void debugTrace(const std::string& line) = 0;
};

// Two beeps, 1000 Hz then 400 Hz, 100 ms each: the logger's port could not be opened.
inline void NoLoggerSignal(Shell& shell)
{
    shell.tone(1000, 100);
    shell.tone(400, 100);
}

} // namespace th
