#pragma once

namespace th {

// How often the live charts redraw: at most once every graph skip + 1 frames, and only when
// a frame arrived since the last redraw.
class ChartPacing {
public:
    // After every stored frame; graphSkip is the setting (0 ... 10).
    void AfterFrame(int graphSkip);

    // True when a live redraw is due and a frame arrived since the last one; then remembers
    // ringIndex and clears the due mark.
    [[nodiscard]] bool TakeRedraw(int ringIndex);

    [[nodiscard]] int Countdown() const { return countdown_; }
    [[nodiscard]] bool RedrawDue() const { return redrawDue_; }
    [[nodiscard]] int LastDrawnSlot() const { return lastDrawnSlot_; }

private:
    int countdown_ = 0;
    bool redrawDue_ = false;
    int lastDrawnSlot_ = 0;
};

} // namespace th
