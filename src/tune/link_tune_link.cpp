/*
 * Adapts tune writes and reads to the link's routed exchanges. Each exchange takes one of 64 slots
 * in turn, and the link calls back with that slot's offset. replyArrived and exchangeEnded file
 * the reply and the outcome in that slot. For a synchronous send, the outcome is read from the
 * slot during the call; otherwise a write's outcome goes to TuneWrites and a read's goes to its
 * callback.
 */
#include "tune/link_tune_link.h"

#include "base/number_format.h"
#include "tune/cal_layout.h"
#include "tune/tune_writes.h"

#include <array>
#include <utility>

namespace th {
namespace {

// The logger answers every tune write with one byte.
constexpr int kReplyLength = 1;

WriteOutcome OutcomeOf(ExchangeOutcome outcome)
{
    switch (outcome) {
    case ExchangeOutcome::Acknowledged:
        return WriteOutcome::Acknowledged;
    case ExchangeOutcome::Refused:
        return WriteOutcome::Refused;
    case ExchangeOutcome::NoReply:
        break;
    }
    return WriteOutcome::NoReply;
}

} // namespace

LinkTuneLink::LinkTuneLink(Link& link)
    : link_(link)
    , target_(link.RegisterReplyTarget(*this))
{
}

ReplyRoute LinkTuneLink::routeFor(TuneWrite write)
{
    const int offset = nextRoute_;
    // Slots are reused round-robin (after 63 comes 0), and each slot is reset for its new
    // exchange.
    nextRoute_ = (nextRoute_ + 1) % kRoutesHeld;
    routed_[static_cast<std::size_t>(offset)] = Routed{write, 0, false, std::nullopt, {}};
    return {target_, offset};
}

TuneWriteResult LinkTuneLink::send(std::span<const std::uint8_t> packet, TuneWrite write)
{
    const ReplyRoute route = routeFor(write);
    Routed& call = routed_[static_cast<std::size_t>(route.offset)];
    // While this flag is set, exchangeEnded stores the outcome in the slot instead of telling the
    // writes, so send can return it.
    call.sending = true;
    (void)link_.SendRouted(packet.data(), static_cast<int>(packet.size()), kReplyLength, route);
    call.sending = false;
    // Getting no outcome during the call counts as taken, since the write is still waiting to go.
    const bool taken = call.sent.value_or(TuneWriteResult{WriteOutcome::Queued, 0}).outcome
        != WriteOutcome::Refused;
    if (taken && editSent_)
        editSent_(TuneEditText(write));
    // Sent now: its outcome came during the call. Otherwise it waits for a frame boundary.
    return call.sent.value_or(TuneWriteResult{WriteOutcome::Queued, 0});
}

void LinkTuneLink::sendRead(
    std::span<const std::uint8_t> packet, int replyLength, ReadAnswer answer)
{
    const ReplyRoute route = routeFor({});
    routed_[static_cast<std::size_t>(route.offset)].read = std::move(answer);
    (void)link_.SendRouted(packet.data(), static_cast<int>(packet.size()), replyLength, route);
}

bool LinkTuneLink::queueBlockWrite(std::span<const std::uint8_t> packet)
{
    const TuneWrite write = BlockPacketWrite(packet);
    const bool queued = link_.queueBlockWrite(packet, routeFor(write));
    // Only the first row queued since the last send is remembered for the message.
    if (queued && rowsQueued_++ == 0)
        firstRow_ = write;
    return queued;
}

void LinkTuneLink::sendBlockWrites()
{
    link_.sendBlockWrites();
    const int rows = std::exchange(rowsQueued_, 0);
    if (rows == 0 || !editSent_)
        return;
    std::string text = TuneEditText(firstRow_);
    // Three rows of the VE map, for example, give "VE, 3 rows".
    text.append(", ").append(std::to_string(rows)).append(rows == 1 ? " row" : " rows");
    editSent_(text);
}

std::string TuneEditText(const TuneWrite& write)
{
    std::array<char, 16> hex{};
    switch (write.target) {
    case TuneWrite::Target::ImageBytes:
        for (const CalMapInfo& map : kCalMaps) {
            // The first map whose range, from base up to base plus rows times cols, holds the
            // address gives the name.
            if (write.address >= map.base && write.address < map.base + map.rows * map.cols)
                return std::string(map.name);
        }
        return "image 0x"
            + std::string(hex.data(), FormatHex(static_cast<std::uint32_t>(write.address), hex));
    case TuneWrite::Target::Parameter:
        return "parameter " + std::to_string(write.address);
    case TuneWrite::Target::MemoryByte:
        break;
    }
    return "memory 0x"
        + std::string(hex.data(), FormatHex(static_cast<std::uint32_t>(write.address), hex));
}

void LinkTuneLink::replyArrived(int offset, std::span<const std::uint8_t> reply)
{
    if (offset < 0 || offset >= kRoutesHeld)
        return;
    Routed& routed = routed_[static_cast<std::size_t>(offset)];
    // A read keeps its whole reply in one shared buffer; a write keeps only the first byte, or 0
    // when the reply is empty.
    if (routed.read)
        readReply_.assign(reply.begin(), reply.end());
    else
        routed.reply = reply.empty() ? 0 : reply[0];
}

void LinkTuneLink::exchangeEnded(int offset, ExchangeOutcome outcome)
{
    if (offset < 0 || offset >= kRoutesHeld)
        return;
    Routed& routed = routed_[static_cast<std::size_t>(offset)];
    if (routed.read) {
        // The callback is taken out and the slot cleared before it runs, so a later use of the
        // slot is not mistaken for this read.
        const ReadAnswer answer = std::move(routed.read);
        routed.read = nullptr;
        answerRead(answer, outcome);
        return;
    }
    const WriteOutcome result = OutcomeOf(outcome);
    // The reply byte only counts for an acknowledged write, and the slot's byte is reset for its
    // next use.
    const std::uint8_t reply = result == WriteOutcome::Acknowledged ? routed.reply : 0;
    routed.reply = 0;
    if (routed.sending) {
        routed.sent = TuneWriteResult{result, reply};
        return;
    }
    // Without answerTo, an outcome not taken during a send is dropped.
    if (writes_ == nullptr)
        return;
    const TuneWrite write = routed.write;
    writes_->writeAnswered(write, result, reply);
    if (answered_)
        answered_(write);
}

void LinkTuneLink::answerRead(const ReadAnswer& answer, ExchangeOutcome outcome)
{
    std::vector<std::uint8_t> reply;
    reply.swap(readReply_);
    // A refusal means the read was never sent; any other failure means it got no answer.
    if (outcome == ExchangeOutcome::Acknowledged)
        answer(ReadOutcome::Answered, reply);
    else
        answer(outcome == ExchangeOutcome::Refused ? ReadOutcome::NotSent : ReadOutcome::Unanswered,
            {});
}

} // namespace th
