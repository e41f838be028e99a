#include "tune/link_tune_link.h"

#include "tune/tune_writes.h"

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
    nextRoute_ = (nextRoute_ + 1) % kRoutesHeld;
    routed_[static_cast<std::size_t>(offset)] = Routed{write, 0, false, std::nullopt, {}};
    return {target_, offset};
}

TuneWriteResult LinkTuneLink::send(std::span<const std::uint8_t> packet, TuneWrite write)
{
    const ReplyRoute route = routeFor(write);
    Routed& call = routed_[static_cast<std::size_t>(route.offset)];
    call.sending = true;
    (void)link_.SendRouted(packet.data(), static_cast<int>(packet.size()), kReplyLength, route);
    call.sending = false;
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
    return link_.queueBlockWrite(packet, routeFor(BlockPacketWrite(packet)));
}

void LinkTuneLink::replyArrived(int offset, std::span<const std::uint8_t> reply)
{
    if (offset < 0 || offset >= kRoutesHeld)
        return;
    Routed& routed = routed_[static_cast<std::size_t>(offset)];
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
        const ReadAnswer answer = std::move(routed.read);
        routed.read = nullptr;
        answerRead(answer, outcome);
        return;
    }
    const WriteOutcome result = OutcomeOf(outcome);
    const std::uint8_t reply = result == WriteOutcome::Acknowledged ? routed.reply : 0;
    routed.reply = 0;
    if (routed.sending) {
        routed.sent = TuneWriteResult{result, reply};
        return;
    }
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
    if (outcome == ExchangeOutcome::Acknowledged)
        answer(ReadOutcome::Answered, reply);
    else
        answer(outcome == ExchangeOutcome::Refused ? ReadOutcome::NotSent : ReadOutcome::Unanswered,
            {});
}

} // namespace th
