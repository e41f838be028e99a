#include "tune/link_tune_link.h"

#include "tune/tune_writes.h"

namespace th {
namespace {

// The logger answers every tune write with one byte.
constexpr int kReplyLength = 1;

WriteOutcome OutcomeOf(ExchangeOutcome outcome)
{
    // A write that was never sent (replaced, refused) leaves the change as unconfirmed as one
    // the logger did not answer.
    return outcome == ExchangeOutcome::Acknowledged ? WriteOutcome::Acknowledged
                                                    : WriteOutcome::NoReply;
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
    routed_[static_cast<std::size_t>(offset)] = write;
    return {target_, offset};
}

TuneWriteResult LinkTuneLink::send(std::span<const std::uint8_t> packet, TuneWrite write)
{
    const ReplyRoute route = routeFor(write);
    sending_ = route.offset;
    sentResult_.reset();
    (void)link_.SendRouted(packet.data(), static_cast<int>(packet.size()), kReplyLength, route);
    sending_.reset();
    // Sent now: its outcome came during the call. Otherwise it waits for a frame boundary.
    return sentResult_.value_or(TuneWriteResult{WriteOutcome::Queued, 0});
}

bool LinkTuneLink::queueBlockWrite(std::span<const std::uint8_t> packet)
{
    return link_.queueBlockWrite(packet, routeFor(BlockPacketWrite(packet)));
}

void LinkTuneLink::replyArrived(int /*offset*/, std::span<const std::uint8_t> reply)
{
    reply_ = reply.empty() ? 0 : reply[0];
}

void LinkTuneLink::exchangeEnded(int offset, ExchangeOutcome outcome)
{
    const WriteOutcome result = OutcomeOf(outcome);
    const std::uint8_t reply = result == WriteOutcome::Acknowledged ? reply_ : 0;
    reply_ = 0;
    if (sending_ == offset) {
        sentResult_ = TuneWriteResult{result, reply};
        return;
    }
    if (writes_ == nullptr || offset < 0 || offset >= kRoutesHeld)
        return;
    const TuneWrite write = routed_[static_cast<std::size_t>(offset)];
    writes_->writeAnswered(write, result, reply);
    if (answered_)
        answered_(write);
}

} // namespace th
