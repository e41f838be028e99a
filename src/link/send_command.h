#pragma once

#include "base/shell.h"
#include "link/pending_command.h"
#include "link/poll_hooks.h"
#include "link/port_hold.h"
#include "link/serial_port.h"
#include "settings/settings.h"

#include <array>
#include <cstdint>
#include <span>

namespace th {

// How long an exchange waits for its reply: the logger's 500 ms plus the reply's own time on
// the wire, so a 16 KB chunk (1.42 s at 115200 baud) can come whole.
[[nodiscard]] int ReplyWaitMs(int replyLength);

// The one transaction every user command goes through. While polling it only fills the
// pending-command slot; otherwise it owns the port for the exchange.
class CommandSender {
public:
    static constexpr int kReplyBufferSize = 16384;
    static constexpr int kReplyWaitMs = 500;

    CommandSender(SerialPort& port, Shell& shell, CommSettings& comm, PollHooks& hooks,
        PendingCommand& pending, PortOwner& owner);

    // Returns the first reply byte (0..255) when the whole reply came, kBusy when another
    // exchange holds the port (nothing sent), -1 otherwise (always -1 while polling, and for a
    // reply length of 0). On a negative result the destination is untouched.
    // While polling the destination is not kept: a reply that is wanted (non-empty
    // destination) comes later through PollHooks::pendingReplyDelivered.
    [[nodiscard]] int SendCommand(const std::uint8_t* packet, int length,
        std::span<std::uint8_t> destination, int replyLength);

private:
    int sendDirect(const std::uint8_t* packet, int length, std::span<std::uint8_t> destination,
        int replyLength);
    int takeReply(std::span<std::uint8_t> destination, int replyLength);

    SerialPort& port_;
    Shell& shell_;
    CommSettings& comm_;
    PollHooks& hooks_;
    PendingCommand& pending_;
    PortOwner& owner_;
    std::array<std::uint8_t, kReplyBufferSize> reply_{};
};

} // namespace th
