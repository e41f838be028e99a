#pragma once

#include <cstdint>

namespace th {

// Detects loggers that send a speed fraction in byte 39: after 16 frames whose bytes 35 and
// 39 differ, the vehicle speed is taken as 16 bits. Cleared only when a log is loaded.
class SpeedDetection {
public:
    void Observe(std::uint8_t speed, std::uint8_t fraction)
    {
        if (speed == fraction) {
            return;
        }
        if (counter_ < kLimit) {
            ++counter_;
        } else {
            sixteenBit_ = true;
        }
    }

    void Reset()
    {
        counter_ = 0;
        sixteenBit_ = false;
    }

    [[nodiscard]] bool SixteenBit() const { return sixteenBit_; }
    [[nodiscard]] int Counter() const { return counter_; }

private:
    static constexpr int kLimit = 15;
    int counter_ = 0;
    bool sixteenBit_ = false;
};

} // namespace th
