#pragma once

#include "link/job.h"
#include "link/protocol.h"

#include <array>
#include <cstdint>

namespace th {

// The identify exchange outside polling: "VV" at 115200 baud, then up to 500 ms (and the
// bytes' time on the wire) for the 3-byte reply: major version, minor version, frame type.
class IdentifyJob final : public Job {
public:
    static constexpr std::uint32_t kReplyWaitMs = 500;

    void start(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] JobResult step(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] int processed() const override { return got_; }
    [[nodiscard]] int total() const override { return kIdentifyReplySize; }
    [[nodiscard]] const std::array<std::uint8_t, kIdentifyReplySize>& reply() const
    {
        return reply_;
    }

private:
    std::array<std::uint8_t, kIdentifyReplySize> reply_{};
    int got_ = 0;
    std::uint32_t deadline_ = 0;
};

} // namespace th
