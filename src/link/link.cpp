#include "link/link.h"

#include "link/cal_transfer.h"
#include "link/port_discovery.h"

#include <algorithm>
#include <charconv>

namespace th {
namespace {

constexpr int kThirdTick = 3;
constexpr std::string_view kFramesPerSecondSuffix = " Frames/Sec ";

// A direct exchange's outcome from SendCommand's result; a command that awaits no reply counts
// as acknowledged once it went out on an open port.
ExchangeOutcome DirectOutcome(int result, bool sentWithoutReply)
{
    if (result == kBusy)
        return ExchangeOutcome::Refused;
    return result >= 0 || sentWithoutReply ? ExchangeOutcome::Acknowledged
                                           : ExchangeOutcome::NoReply;
}

} // namespace

Link::Link(SerialPort& port, Clock& clock, Shell& shell, Settings& settings, PollHooks& hooks,
    CalibrationState& calibration)
    : port_(port)
    , clock_(clock)
    , shell_(shell)
    , settings_(settings)
    , hooks_(hooks)
    , calibration_(calibration)
    , sender_(port, shell, settings.comm, hooks, pending_, portOwner_)
{
    fpsText_.reserve(32); // rebuilt every tick without touching the heap
}

void Link::PollLogger()
{
    if (job_ != nullptr) {
        stepJob(); // the job's step takes the tick's place
        return;
    }
    // A tick that falls due during a pumped wait, its own or another exchange's, steps aside.
    const PortHold hold(portOwner_);
    if (!hold)
        return;
    hooks_.autoRecordHoldStep();
    hooks_.messageWindowStep();
    const bool triggered = hooks_.triggerTest();
    tickMs_ = clock_.nowMs();
    sampleFramesPerSecond(triggered);
    hooks_.postTriggerLabel();
    if (polling())
        stepStateMachine();
    thirdTickDuties();
    hooks_.autoRecordStart(triggered);
    if (hooks_.statusState() == StatusState::Recording)
        state_.linkIndicator = LinkIndicator::Recording;
    hooks_.statusTexts();
    hooks_.buttonStates();
    state_.optionBits = OptionBitsFrom(settings_);
    hooks_.enablePortBox(!settings_.comm.autoPort);
    if (polling())
        showFramesPerSecond();
    repaintIndicator();
}

int Link::SendCommand(
    const std::uint8_t* packet, int length, std::span<std::uint8_t> destination, int replyLength)
{
    if (polling())
        return queueCommand(packet, length, replyLength, !destination.empty(), {});
    return sender_.SendCommand(packet, length, destination, replyLength);
}

int Link::SendRouted(const std::uint8_t* packet, int length, int replyLength, ReplyRoute route)
{
    if (polling())
        return queueCommand(packet, length, replyLength, false, route);
    const int n = std::clamp(replyLength, 0, PendingCommand::kMaxReplyLength);
    // The reply lives with the call: another command made during this one's wait has its own.
    std::array<std::uint8_t, PendingCommand::kMaxReplyLength> replyBytes{};
    const std::span<std::uint8_t> reply(replyBytes.data(), static_cast<std::size_t>(n));
    const int result = sender_.SendCommand(packet, length, reply, n);
    if (result >= 0)
        deliver(route, reply);
    report(route, DirectOutcome(result, n == 0 && port_.isOpen()));
    return result;
}

int Link::queueCommand(
    const std::uint8_t* packet, int length, int replyLength, bool keepReply, ReplyRoute route)
{
    report(pending_.store(packet, length, replyLength, keepReply, route), ExchangeOutcome::Refused);
    return -1;
}

int Link::RegisterReplyTarget(ReplyTarget& target)
{
    replyTargets_.push_back(&target);
    return static_cast<int>(replyTargets_.size());
}

void Link::deliver(ReplyRoute route, std::span<const std::uint8_t> reply)
{
    if (route.routed())
        replyTargets_[static_cast<std::size_t>(route.target - 1)]->replyArrived(
            route.offset, reply);
}

void Link::report(ReplyRoute route, ExchangeOutcome outcome)
{
    if (route.routed())
        replyTargets_[static_cast<std::size_t>(route.target - 1)]->exchangeEnded(
            route.offset, outcome);
}

int Link::OpenLoggerPort()
{
    port_.nextGeneration();
    return th::OpenLoggerPort(port_, settings_.comm);
}

PortResult Link::EnsurePortOpen()
{
    const PortHold hold(portOwner_);
    if (!hold)
        return PortResult::Busy;
    if (port_.isOpen() || OpenLoggerPort() != 0)
        return PortResult::Open;
    return PortResult::NoLogger;
}

void Link::closePort()
{
    port_.nextGeneration();
    port_.close();
    port_.noteClosed();
    CancelJob();
    // A command still waiting for a frame will never go out: its asker hears it was refused.
    PendingCommand::Item dropped;
    if (pending_.take(dropped))
        report(dropped.route, ExchangeOutcome::Refused);
    dropBlockWrites();
}

void Link::dropBlockWrites()
{
    ReplyRoute route;
    while (!blockQueue_.takeNewest(route).empty())
        report(route, ExchangeOutcome::Refused);
    blockQueue_.clear();
}

PortResult Link::StartJob(Job& job, JobObserver& observer)
{
    if (job_ != nullptr || polling())
        return PortResult::Busy;
    const PortResult open = EnsurePortOpen();
    if (open != PortResult::Open)
        return open;
    job_ = &job;
    jobObserver_ = &observer;
    portOwner_.holdForJob();
    job.start(port_, clock_.nowMs());
    return PortResult::Open;
}

void Link::CancelJob()
{
    if (job_ != nullptr)
        finishJob(JobResult::Cancelled);
}

void Link::stepJob()
{
    const JobResult result = job_->step(port_, clock_.nowMs());
    jobObserver_->jobProgress(job_->processed(), job_->total());
    if (result != JobResult::Running)
        finishJob(result);
}

void Link::finishJob(JobResult result)
{
    JobObserver* observer = jobObserver_;
    job_ = nullptr;
    jobObserver_ = nullptr;
    port_.purgeBoth();
    // The observer hears of the end with the port free again, so it may start the next job.
    portOwner_.releaseJob();
    observer->jobFinished(result);
}

bool Link::queueBlockWrite(std::span<const std::uint8_t> packet, ReplyRoute route)
{
    if (blockQueue_.add(packet, route))
        return true;
    report(route, ExchangeOutcome::Refused);
    return false;
}

void Link::sendBlockWrites()
{
    blockQueue_.markPending();
    if (!polling())
        dropBlockWrites();
}

bool Link::StartupDeviceCheck()
{
    return th::StartupDeviceCheck(port_, settings_.comm);
}

void Link::ResetForReview()
{
    closePort();
    connectReading_ = false;
    state_.connected = false;
    state_.linkIndicator = LinkIndicator::NotConnected;
    showNoLink();
    state_.commState = CommState::Start;
}

void Link::setTitleText(std::string_view title)
{
    state_.titleText = title;
}

void Link::showRecord(std::span<const std::uint8_t, kFrameRecordBytes> record)
{
    std::copy(record.begin(), record.end(), state_.receiveBuffer.begin());
}

void Link::emptyRing()
{
    state_.ringFill = 0;
}

void Link::sampleFramesPerSecond(bool triggered)
{
    const std::uint32_t now = tickMs_;
    if (now - state_.sampleTime <= static_cast<std::uint32_t>(kSampleIntervalMs))
        return;
    state_.sampleTime = now;
    state_.framesPerSecond = state_.frameTally;
    state_.frameTally = 0;
    hooks_.postTriggerSecond(triggered);
}

void Link::thirdTickDuties()
{
    if (++state_.thirdTickCounter < kThirdTick)
        return;
    state_.thirdTickCounter = 0;
    if (polling())
        showFramesPerSecond();
    hooks_.thirdTickDuties();
}

void Link::showFramesPerSecond()
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, state_.framesPerSecond).ptr;
    fpsText_.assign(digits, end);
    fpsText_.append(kFramesPerSecondSuffix);
    shell_.setStatusText(StatusPanel::FrameRate, fpsText_);
}

void Link::showNoLink()
{
    shell_.setStatusText(StatusPanel::FrameRate, noLinkText_);
}

void Link::repaintIndicator()
{
    if (state_.linkIndicator == state_.paintedIndicator)
        return;
    shell_.repaintLinkIndicator(state_.linkIndicator);
    state_.paintedIndicator = state_.linkIndicator;
}

void Link::stepStateMachine()
{
    stepGeneration_ = port_.generation();
    switch (state_.commState) {
    case CommState::Start:
        stepStart();
        break;
    case CommState::AwaitIdentity:
        stepAwaitIdentity();
        break;
    case CommState::Decide:
        stepDecide();
        break;
    case CommState::RequestFrame:
        stepRequestFrame();
        break;
    case CommState::AwaitFrame:
        stepAwaitFrame();
        break;
    case CommState::Settle:
        state_.commState = CommState::AwaitFrame;
        break;
    }
}

} // namespace th
