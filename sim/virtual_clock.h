#pragma once

#include "base/clock.h"

namespace th {

// Time that moves only when someone sleeps or advances it: exact, instant tests.
class VirtualClock final : public Clock {
public:
    std::uint32_t nowMs() override { return now_; }
    void sleepMs(std::uint32_t ms) override { now_ += ms; }
    void advance(std::uint32_t ms) { now_ += ms; }

private:
    std::uint32_t now_ = 0;
};

} // namespace th
