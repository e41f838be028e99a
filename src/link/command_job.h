#pragma once

#include "link/job.h"
#include "link/pending_command.h"
#include "link/reply_route.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace th {

// One command outside polling as a job: it goes out at the start, and its reply is taken at a
// later tick once whole, so the window's loop never runs inside the exchange. The packet, the
// reply and where they go live with the job.
class CommandJob final : public Job {
public:
    // A command not sent within this is given up (a stalled adapter).
    static constexpr std::uint32_t kSendLimitMs = 1000;

    CommandJob(std::span<const std::uint8_t> packet, int replyLength, ReplyRoute route);

    void start(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] JobResult step(SerialPort& port, std::uint32_t nowMs) override;
    [[nodiscard]] int processed() const override { return ended_ ? 1 : 0; }
    [[nodiscard]] int total() const override { return 1; }

    [[nodiscard]] ReplyRoute route() const { return route_; }
    [[nodiscard]] std::span<const std::uint8_t> reply() const
    {
        return {reply_.data(), static_cast<std::size_t>(replyLength_)};
    }
    // The command never left the console.
    [[nodiscard]] bool unsent() const { return !sent_; }

private:
    std::vector<std::uint8_t> packet_;
    int replyLength_;
    ReplyRoute route_;
    std::array<std::uint8_t, PendingCommand::kMaxReplyLength> reply_{};
    std::uint32_t startMs_ = 0;
    std::uint32_t sentMs_ = 0;
    bool sent_ = false;
    bool ended_ = false;
};

} // namespace th
