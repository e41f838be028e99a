/*
 * Sends one command packet and collects its fixed-length reply. While polling, the packet goes to
 * the pending slot instead. Otherwise the exchange holds the port through PortHold for its whole
 * duration, and a generation change during the send ends it.
 */
#include "link/send_command.h"

#include "link/port_discovery.h"
#include "link/port_waits.h"
#include "link/protocol.h"
#include "link/wire_time.h"

#include <algorithm>
#include <cstring>

namespace th {
namespace {

constexpr int kSendLooks = 100;
constexpr int kAfterReplyMs = 5;

} // namespace

int ReplyWaitMs(int replyLength)
{
    // The wait is 500 ms plus the reply's wire time: 16384 bytes take ceil(163840000 / 115200) =
    // 1423 ms, giving 1923 ms.
    return CommandSender::kReplyWaitMs
        + static_cast<int>(WireTimeMs(static_cast<std::uint32_t>(std::max(replyLength, 0))));
}

CommandSender::CommandSender(SerialPort& port, Shell& shell, CommSettings& comm, PollHooks& hooks,
    PendingCommand& pending, PortOwner& owner)
    : port_(port)
    , shell_(shell)
    , comm_(comm)
    , hooks_(hooks)
    , pending_(pending)
    , owner_(owner)
{
}

int CommandSender::SendCommand(
    const std::uint8_t* packet, int length, std::span<std::uint8_t> destination, int replyLength)
{
    if (IsPolling(hooks_.mode())) {
        // The last argument records whether a reply is wanted; the caller gets -1 at once.
        pending_.store(packet, length, replyLength, !destination.empty());
        return -1;
    }
    return sendDirect(packet, length, destination, replyLength);
}

int CommandSender::sendDirect(
    const std::uint8_t* packet, int length, std::span<std::uint8_t> destination, int replyLength)
{
    const PortHold hold(owner_);
    if (!hold)
        return kBusy;
    if (!port_.isOpen()) {
        // Starting a new generation before reopening ends any wait still tied to the earlier
        // opening.
        port_.nextGeneration();
        if (OpenLoggerPort(port_, comm_) == 0)
            return -1;
    }
    const std::uint32_t generation = port_.generation();
    port_.setBaudRate(kBaudRate);
    // Purging first stops leftovers from an earlier exchange being read as this reply.
    port_.purgeBoth();
    if (packet != nullptr && length > 0)
        port_.write(packet, length);
    const bool sent = WaitForSend(port_, kSendLooks);
    if (port_.generation() != generation)
        return -1; // the port was closed meanwhile: the exchange is over
    if (!sent)
        shell_.beep();
    if (replyLength <= 0)
        return -1;
    return takeReply(destination, std::min(replyLength, kReplyBufferSize));
}

int CommandSender::takeReply(std::span<std::uint8_t> destination, int replyLength)
{
    const bool came = port_.waitForBytes(replyLength, ReplyWaitMs(replyLength));
    std::memset(reply_.data(), 0, static_cast<std::size_t>(replyLength));
    if (!came || port_.read(reply_.data(), replyLength) != replyLength)
        return -1;
    const auto n = std::min(destination.size(), static_cast<std::size_t>(replyLength));
    std::copy_n(reply_.begin(), n, destination.begin());
    // The pause and purge drop any bytes the logger sends after the reply, so they do not reach
    // the next exchange.
    port_.clock().sleepMs(kAfterReplyMs);
    port_.purgeBoth();
    return reply_[0];
}

} // namespace th
