#pragma once

namespace th {

// What the commands ask of the main window itself. The Qt layer implements it.
class ConsoleView {
public:
    virtual ~ConsoleView() = default;
    [[nodiscard]] virtual int currentPage() const = 0;
    virtual void showPage(int page) = 0;
    virtual void stopTimers() = 0;
    // Ends the program with exit code 0.
    virtual void quit() = 0;
    // The log file windows: each asks the user, then calls the core's log commands.
    virtual void saveLog() = 0;
    virtual void loadLog() = 0;
    virtual void saveSnapshot() = 0;
    virtual void quickSaveSettings() = 0;
    // A marker was just set by the key: its text may be typed in the marker list, which never
    // holds the tick up (the marker stands already; the text follows when entered). A view
    // without a marker list leaves the marker without text.
    virtual void editNewMarker() { }
};

} // namespace th
