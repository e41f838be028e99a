#pragma once

#include "base/calibration_state.h"
#include "link/job.h"
#include "link/protocol.h"

#include <cstdint>
#include <span>

namespace th {

// Firmware above this version carries a calibration.
inline constexpr float kFirstCalibratedVersion = 4.5f;

// The logger's calibration read on the wire, one non-blocking step per tick: the image read
// (type 11, 4096 bytes, then one trailing byte), then the parameter-block read (type 7, 35
// bytes). The image lands in bytes 0..4095 of the destination and the parameters in
// 4096..4130. Each wait is the logger's own plus the bytes' time on the wire.
class CalibrationReadJob final : public Job {
public:
    static constexpr std::uint32_t kSendLookMs = 10;
    static constexpr int kSendLooks = 100;
    static constexpr std::uint32_t kImageLeadMs = 500;
    static constexpr int kImageFirstBytes = 128;
    static constexpr std::uint32_t kImageWaitMs = 5000;
    static constexpr std::uint32_t kTrailerWaitMs = 2000;
    static constexpr std::uint32_t kParamWaitMs = 500;
    static constexpr std::uint32_t kCloseDelayMs = 100;

    explicit CalibrationReadJob(std::span<std::uint8_t, kCalReadSize> destination)
        : destination_(destination)
    {
    }

    void start(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] JobResult step(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] int processed() const override { return got_; }
    [[nodiscard]] int total() const override { return kCalReadSize; }

private:
    enum class Phase { Sending, Lead, Image, Trailer, Params, Closing };

    // Advances as far as now allows; false once the step has to wait for the line or the clock.
    [[nodiscard]] bool advance(SerialPort& port, std::uint32_t nowMs, JobResult& result);
    bool takeWaiting(SerialPort& port, int upTo);
    void send(SerialPort& port, std::uint8_t type, std::uint32_t length);

    std::span<std::uint8_t, kCalReadSize> destination_;
    CommandBuffer buffer_;
    Phase phase_ = Phase::Sending;
    int got_ = 0;
    std::uint32_t mark_ = 0; // when the phase's wait began
    std::uint32_t deadline_ = 0;
};

} // namespace th
