// The frame half of the polling step: request, receive and hand on one frame per tick, and
// send the queued writes between two frames.
#include "link/link.h"

#include "link/port_waits.h"
#include "link/wire_time.h"

#include <algorithm>
#include <cstdlib>

namespace th {
namespace {

constexpr float kRequestBlockVersion = 2.0f;
constexpr int kZeroReplySendLooks = 100; // 10 ms each
constexpr int kZeroReplyAnswerWaitMs = 500;
// How far a frame's time step may stray from the console's own step between the two requests
// and still be read as the frame's time.
constexpr std::int64_t kFrameTimeSlackMs = 5000;

std::uint32_t FrameTimeAt(const std::uint8_t* frame)
{
    return (std::uint32_t{frame[5]} << 24) | (std::uint32_t{frame[6]} << 16)
        | (std::uint32_t{frame[7]} << 8) | frame[8];
}

// The bytes past a frame are taken as surplus at its end. Line noise ahead of the frame comes
// the same way and would shift every field, the frame's time included. The logger's clock runs
// with the console's: from one frame to the next it moves on by about as much as the console's
// did between the two requests. Of the frame as it stands and the frame one, two or three bytes
// on, the one whose time step agrees best with that starts the frame; when none comes near, the
// frame stays as it stands. Merely following the last frame's time is not enough: on a logger's
// clock near 0 the bytes ahead of the time field (often zeros) read, shifted, as such a time.
void AlignFrame(
    std::uint8_t* frame, int n, int surplus, std::uint32_t lastTime, std::uint32_t consoleStepMs)
{
    const auto disagreement = [&](int shift) {
        // The logger's clock may wrap between two frames: the step is the signed difference.
        const auto step = static_cast<std::int32_t>(FrameTimeAt(frame + shift) - lastTime);
        return std::abs(std::int64_t{step} - std::int64_t{consoleStepMs});
    };
    int best = 0;
    std::int64_t bestDisagreement = disagreement(0);
    for (int shift = 1; shift <= surplus; ++shift) {
        const std::int64_t d = disagreement(shift);
        if (d < bestDisagreement) {
            best = shift;
            bestDisagreement = d;
        }
    }
    if (best > 0 && bestDisagreement <= kFrameTimeSlackMs)
        std::copy(frame + best, frame + best + n, frame);
}

} // namespace

void Link::stepRequestFrame()
{
    port_.purgeBoth();
    if (state_.loggerVersion >= kRequestBlockVersion || state_.frameType == kFrameTypeG)
        sendFrameRequest();
    else
        sendShortRequest();
    state_.commState = CommState::AwaitFrame;
}

void Link::stepAwaitFrame()
{
    int n = port_.bytesWaiting();
    if (n >= kFrameSizeG + 1 && n <= kFrameSizeG + 3)
        n = kFrameSizeG;
    const bool complete = (state_.frameType == kFrameTypeP && n == kFrameSizeP)
        || (state_.frameType == kFrameTypeG && n == kFrameSizeG);
    if (complete)
        receiveFrame(n);
    else
        shortTick();
    if (interrupted())
        return;
    if (state_.missedTicks > kFrameMissLimit)
        linkLost();
}

void Link::shortTick()
{
    hooks_.gaugeUpdateWithoutFrame();
    ++state_.missedTicks;
    ++state_.shortReads;
    if (state_.shortReads > kShortReadLimit) {
        state_.shortReads = 0;
        ++state_.framesAbandoned;
        port_.purgeInput();
        port_.purgeBoth();
        sendFrameRequest(); // always the block, whatever the firmware
    }
}

void Link::receiveFrame(int n)
{
    // The buffer still holds the last frame of this ring, whose time the new one follows.
    const std::uint32_t lastTime = FrameTimeAt(state_.receiveBuffer.data());
    const int surplus
        = state_.frameType == kFrameTypeG ? std::clamp(port_.bytesWaiting() - n, 0, 3) : 0;
    if (port_.read(state_.receiveBuffer.data(), n + surplus) != n + surplus) {
        shortTick(); // the port went away under the read
        return;
    }
    // Only a frame with surplus bytes can be shifted; the tick's other frames skip the work.
    if (state_.ringStarted && surplus > 0)
        AlignFrame(state_.receiveBuffer.data(), n, surplus, lastTime, askedMs_ - lastAskedMs_);
    lastAskedMs_ = askedMs_;
    state_.shortReads = 0;
    port_.purgeInput();
    port_.purgeBoth();
    requestNextFrame();
    // A Review during a queued write's wait has already taken the ring as the log: leave it.
    if (interrupted())
        return;
    if (state_.ringStarted) {
        state_.ringIndex = (state_.ringIndex + 1) % kRingSlots;
    } else {
        state_.ringStarted = true;
        state_.ringIndex = 0;
    }
    ++state_.framesReceived;
    state_.ringFill = std::min(state_.ringFill + 1, kRingSlots);
    handOff(n);
}

void Link::requestNextFrame()
{
    if (state_.loggerVersion < kRequestBlockVersion && state_.frameType != kFrameTypeG) {
        sendShortRequest(); // old firmware: nothing is queued for it
        return;
    }
    const bool served = serveWriteQueues();
    if (interrupted())
        return;
    port_.purgeInput();
    port_.purgeBoth();
    sendFrameRequest();
    // The served item's wait moved the clock on since the tick began.
    if (served)
        askedMs_ = clock_.nowMs();
}

void Link::sendFrameRequest()
{
    BuildFrameRequest(settings_, state_.optionBits, request_);
    port_.write(request_.data(), kFrameRequestSize);
    askedMs_ = tickMs_;
}

void Link::sendShortRequest()
{
    port_.write(&kShortFrameRequest, 1);
    askedMs_ = tickMs_;
}

bool Link::serveWriteQueues()
{
    if (blockQueue_.pending())
        return serveBlockWrite();
    if (!pending_.empty())
        return servePendingCommand();
    return false;
}

bool Link::serveBlockWrite()
{
    ReplyRoute route;
    const std::span<const std::uint8_t> packet = blockQueue_.takeNewest(route);
    if (packet.empty()) {
        blockQueue_.clearPending();
        return false;
    }
    port_.write(packet.data(), static_cast<int>(packet.size()));
    std::uint8_t ack = 0;
    const bool acknowledged
        = port_.waitForBytes(1, kQueuedReplyWaitMs, kInsideTheTick) && port_.read(&ack, 1) == 1;
    if (acknowledged)
        deliver(route, std::span(&ack, 1));
    report(route, acknowledged ? ExchangeOutcome::Acknowledged : ExchangeOutcome::NoReply);
    if (!interrupted())
        state_.commState = CommState::Settle;
    return true;
}

bool Link::servePendingCommand()
{
    if (!pending_.take(serving_))
        return false;
    port_.write(serving_.packet.data(), serving_.length);
    const int r = serving_.replyLength;
    bool answered = false;
    if (r > 0) {
        answered = port_.waitForBytes(r, ReplyWaitMs(r), kInsideTheTick)
            && port_.read(queuedReply_.data(), r) == r;
        const std::span<const std::uint8_t> reply(queuedReply_.data(), static_cast<std::size_t>(r));
        if (answered && serving_.keepReply)
            hooks_.pendingReplyDelivered(reply);
        if (answered)
            deliver(serving_.route, reply);
    } else {
        // Nothing awaited, yet the logger answers one byte: let the command leave before the
        // purges, and take that byte so it cannot land at the head of the next frame.
        (void)WaitForSend(port_, kZeroReplySendLooks, kInsideTheTick);
        std::uint8_t answer = 0;
        answered = port_.waitForBytes(1, kZeroReplyAnswerWaitMs, kInsideTheTick)
            && port_.read(&answer, 1) == 1;
    }
    report(serving_.route, answered ? ExchangeOutcome::Acknowledged : ExchangeOutcome::NoReply);
    if (!interrupted())
        state_.commState = CommState::Settle;
    return true;
}

void Link::handOff(int n)
{
    state_.receiveBuffer[0] = 0;
    hooks_.handOffFrame(state_.receiveBuffer.data(), n);
    // The store filling up runs the Review command inside the hand-off: the link stays reset.
    const bool stopped = interrupted();
    if (!stopped) {
        state_.missedTicks = 0;
        ++state_.frameTally;
        state_.connected = true;
    }
    hooks_.chartPacing();
    if (!stopped)
        state_.linkIndicator = LinkIndicator::Connected;
}

void Link::linkLost()
{
    state_.missedTicks = 0;
    state_.connected = false;
    state_.commState = CommState::Start;
    state_.linkIndicator = LinkIndicator::NotConnected;
    showNoLink();
    // Marked while the recording still runs, on its last frame.
    hooks_.linkEvent(LinkEvent::Lost);
    hooks_.reviewCommand();
}

} // namespace th
