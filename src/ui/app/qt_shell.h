#pragma once

#include "base/shell.h"

namespace th {

class MainWindow;
class TonePlayer;

// The core's requests to be seen or heard, carried out on the main window.
class QtShell final : public Shell {
public:
    QtShell(MainWindow& window, TonePlayer& tones)
        : window_(window)
        , tones_(tones)
    {
    }

    void beep() override;
    void tone(int hz, int ms) override;
    void messageBox(const std::string& text, const std::string& title) override;
    void setStatusText(StatusPanel panel, const std::string& text) override;
    void repaintLinkIndicator(LinkIndicator indicator) override;
    void setWindowTitle(const std::string& title) override;
    void debugTrace(const std::string& line) override;

private:
    MainWindow& window_;
    TonePlayer& tones_;
};

} // namespace th
