#pragma once

namespace th {

class Link;
struct CommSettings;

// The 500 ms timer's one duty at start: on its fifth tick, about 2.5 s after the window is
// first shown, the fast timer starts and, with automatic port selection, the logger's device
// is looked for.
class StartupTimer {
public:
    static constexpr int kStartupTick = 5;

    // True on the tick that starts the fast timer; later ticks return false.
    [[nodiscard]] bool Tick(Link& link, const CommSettings& comm);
    // The fast timer stays off until then, whatever changes the frame rate.
    [[nodiscard]] bool fastTimerStarted() const { return count_ >= kStartupTick; }

private:
    int count_ = 0;
};

} // namespace th
