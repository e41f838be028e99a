#pragma once

#include "base/calibration_state.h"
#include "link/job.h"
#include "link/protocol.h"

#include <array>
#include <cstdint>
#include <span>

namespace th {

// A calibration file sent to the logger, one non-blocking step per tick. The image goes in
// 64-byte block writes (type 10, one acknowledgement byte), each followed by a 50 ms pause and
// a read-back (type 9, 64 bytes); a block that reads back different starts the image again at
// 0, at most kMaxImageRestarts times. Then the parameter block is written (type 8) and read
// back (type 7). Done only when every block and the parameter block read back equal.
class CalUploadJob final : public Job {
public:
    static constexpr int kBlockBytes = 64;
    static constexpr int kMaxImageRestarts = 5;
    static constexpr std::uint32_t kPauseMs = 50;
    static constexpr std::uint32_t kReplyWaitMs = 500;

    explicit CalUploadJob(std::span<const std::uint8_t, kCalBlockSize> block);

    void start(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] JobResult step(SerialPort& port, std::uint32_t nowMs) override;
    // The image offset reached: progress is offset * 100 / 4096.
    [[nodiscard]] int processed() const override { return offset_; }
    [[nodiscard]] int total() const override { return kCalImageSize; }

    // How often a read-back differed and the image started again.
    [[nodiscard]] int restarts() const { return restarts_; }
    // A block write went unacknowledged, or read-backs kept differing past the bound: the
    // image loop ended before the last block.
    [[nodiscard]] bool imageEndedEarly() const { return imageEndedEarly_; }
    [[nodiscard]] bool restartsExhausted() const { return gaveUp_; }
    // The parameter block as the logger read it back, when all 35 bytes came.
    [[nodiscard]] bool paramsCame() const { return paramsCame_; }
    [[nodiscard]] const std::array<std::uint8_t, kParamBlockSize>& paramsReadBack() const
    {
        return paramsReadBack_;
    }

private:
    enum class Phase { BlockAck, Pause, ReadBack, ParamAck, ParamRead, Finished };

    [[nodiscard]] bool advance(SerialPort& port, std::uint32_t nowMs);
    void writeBlock(SerialPort& port, std::uint32_t nowMs);
    void readBlock(SerialPort& port, std::uint32_t nowMs);
    void blockReadBack(SerialPort& port, std::uint32_t nowMs);
    void writeParams(SerialPort& port, std::uint32_t nowMs);
    void readParams(SerialPort& port, std::uint32_t nowMs);
    // Sends the packet after a purge; its reply is awaited until the deadline.
    void send(SerialPort& port, int n, int replyLength, std::uint32_t nowMs);
    // Takes what is waiting of the awaited reply; true once all of it came.
    [[nodiscard]] bool takeReply(SerialPort& port, std::uint8_t* into, int length);
    [[nodiscard]] bool timedOut(std::uint32_t nowMs) const;

    std::array<std::uint8_t, kCalBlockSize> block_{};
    CommandBuffer packet_;
    std::array<std::uint8_t, kBlockBytes> readBack_{};
    std::array<std::uint8_t, kParamBlockSize> paramsReadBack_{};
    Phase phase_ = Phase::BlockAck;
    int offset_ = 0;
    int restarts_ = 0;
    int got_ = 0;
    std::uint32_t deadline_ = 0;
    bool imageEndedEarly_ = false;
    bool paramsCame_ = false;
    bool verified_ = false;
    bool gaveUp_ = false;
};

} // namespace th
