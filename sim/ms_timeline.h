#pragma once

#include <cstdint>

namespace th {

// Turns a wrapping 32-bit millisecond clock into a 64-bit one that never runs backwards.
class MsTimeline {
public:
    [[nodiscard]] std::uint64_t unwrap(std::uint32_t nowMs)
    {
        if (!started_) {
            started_ = true;
            last_ = nowMs;
            total_ = nowMs;
            return total_;
        }
        const std::uint32_t step = nowMs - last_;
        // A step of more than half the range is a clock read slightly out of order.
        if (step < 0x80000000u) {
            total_ += step;
            last_ = nowMs;
        }
        return total_;
    }

private:
    bool started_ = false;
    std::uint32_t last_ = 0;
    std::uint64_t total_ = 0;
};

} // namespace th
