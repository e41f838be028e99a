/*
 * A Clock on std::chrono::steady_clock that counts milliseconds from construction. The count is
 * cut to 32 bits, so it wraps after about 49.7 days.
 */
#pragma once

#include "base/clock.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace th {

// Real time, in milliseconds since the clock was made.
class SteadyClock final : public Clock {
public:
    std::uint32_t nowMs() override
    {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    void sleepMs(std::uint32_t ms) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace th
