#pragma once

#include "dash/warning_sound.h"

namespace th {

// The knock sound counter: while it is above 0 the warning sound plays. A warning frame sets
// it to 3, the knock level gesture to 1 as a short confirmation.
class KnockSound {
public:
    static constexpr int kWarningTicks = 3;
    static constexpr int kConfirmTicks = 1;

    void Raise() { counter_ = kWarningTicks; }
    void Confirm() { counter_ = kConfirmTicks; }

    // Every 500 ms: plays while the counter is above 0 and counts it down, else falls silent.
    // The loop is started and stopped only when that changes, so it never restarts mid-sound.
    void Step(WarningSound& sound);

    [[nodiscard]] int Counter() const { return counter_; }
    [[nodiscard]] bool Playing() const { return playing_; }

private:
    int counter_ = 0;
    bool playing_ = false;
};

} // namespace th
