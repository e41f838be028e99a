// Commands outside polling, and the port search asked for on its own: each runs as a job, so
// no exchange ever waits inside the window's loop and nothing re-enters the link mid-exchange.
#include "link/link.h"

#include <algorithm>
#include <utility>

namespace th {
namespace {

ExchangeOutcome DirectOutcome(JobResult result, bool unsent)
{
    if (result == JobResult::Done)
        return ExchangeOutcome::Acknowledged;
    return unsent ? ExchangeOutcome::Refused : ExchangeOutcome::NoReply;
}

} // namespace

int Link::SendRouted(const std::uint8_t* packet, int length, int replyLength, ReplyRoute route)
{
    if (polling())
        return queueCommand(packet, length, replyLength, false, route);
    const std::span<const std::uint8_t> bytes(
        packet, static_cast<std::size_t>(std::max(length, 0)));
    directs_.emplace_back(bytes, replyLength, route);
    if (directs_.size() > 1)
        return -1; // its turn comes when those before it have ended
    const PortResult started = StartJob(directs_.front(), directObserver_);
    if (started == PortResult::Open)
        return -1;
    directs_.pop_front();
    report(route, ExchangeOutcome::Refused);
    return started == PortResult::Busy ? kBusy : -1;
}

void Link::directEnded(JobResult result)
{
    {
        const CommandJob& ended = directs_.front();
        if (result == JobResult::Failed && ended.unsent())
            shell_.beep(); // the adapter did not take it within a second
        if (result == JobResult::Done && !ended.reply().empty())
            deliver(ended.route(), ended.reply());
        report(ended.route(), DirectOutcome(result, ended.unsent()));
    }
    directs_.pop_front();
    // A cancel (Review, Exit, the port closed) ends those still waiting as well.
    if (result == JobResult::Cancelled) {
        dropDirects();
        return;
    }
    while (!directs_.empty() && StartJob(directs_.front(), directObserver_) != PortResult::Open) {
        report(directs_.front().route(), ExchangeOutcome::Refused);
        directs_.pop_front();
    }
}

void Link::dropDirects()
{
    while (!directs_.empty()) {
        const ReplyRoute route = directs_.front().route();
        directs_.pop_front();
        report(route, ExchangeOutcome::Refused);
    }
}

void Link::OpenPortThen(std::function<void(PortResult)> then)
{
    if (job_ == nullptr && !portOwner_.held() && port_.isOpen()) {
        then(PortResult::Open);
        return;
    }
    startOpenJob(std::move(then));
}

void Link::TakePortThen(std::function<void(PortResult)> then)
{
    if (polling())
        hooks_.reviewCommand();
    startOpenJob(std::move(then));
}

void Link::startOpenJob(std::function<void(PortResult)> then)
{
    // Refused before the continuation is kept, so a second wish never replaces the first one's.
    if (job_ != nullptr || portOwner_.held()) {
        then(PortResult::Busy);
        return;
    }
    openObserver_.then = std::move(then);
    // Also in a polling mode whose port is closed: the search has nothing to displace then.
    const PortResult started = beginJob(openJob_, openObserver_);
    if (started != PortResult::Open) {
        std::exchange(openObserver_.then, {})(started);
        return;
    }
    if (!opening_)
        finishJob(JobResult::Done); // the port was open already, or found at once
}

void Link::OpenObserver::jobFinished(JobResult result)
{
    // The open job itself cannot fail: Failed means the search found no logger.
    const PortResult port = result == JobResult::Done ? PortResult::Open
        : result == JobResult::Cancelled              ? PortResult::Cancelled
                                                      : PortResult::NoLogger;
    if (then)
        std::exchange(then, {})(port);
}

} // namespace th
