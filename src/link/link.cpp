/*
 * Drives the link to the logger once per timer tick. PollLogger either advances a running job or,
 * when it can hold the port, steps the polling state machine and does the tick's status and hook
 * duties. While polling, commands are queued and served between frames; otherwise they go out at
 * once. beginJob takes the port for a job, first running a port search when the port is closed.
 * finishJob frees the port before telling the observer. Replies and outcomes reach registered
 * targets by one-based route numbers.
 */
#include "link/link.h"

#include "link/cal_transfer.h"
#include "link/port_discovery.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace th {
namespace {

constexpr int kThirdTick = 3;
constexpr std::string_view kFramesPerSecondSuffix = " Frames/Sec ";

} // namespace

Link::Link(SerialPort& port, Clock& clock, Shell& shell, Settings& settings, PollHooks& hooks,
    CalibrationState& calibration)
    : port_(port)
    , clock_(clock)
    , shell_(shell)
    , settings_(settings)
    , hooks_(hooks)
    , calibration_(calibration)
{
    fpsText_.reserve(32); // rebuilt every tick without touching the heap
}

void Link::PollLogger()
{
    // While a job holds the link, the tick only steps it: no polling, no frames-per-second sample
    // and no status painting.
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
    // Taken once per tick. Frame requests stamp askedMs_ with it, and the frames-per-second sample
    // measures from it.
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
    // While polling, the call only queues the command and returns -1. A non-empty destination only
    // asks that the reply go to the pendingReplyDelivered hook later.
    if (polling())
        return queueCommand(packet, length, replyLength, !destination.empty(), {});
    return SendRouted(packet, length, replyLength, {});
}

int Link::queueCommand(
    const std::uint8_t* packet, int length, int replyLength, bool keepReply, ReplyRoute route)
{
    // Every call returns -1. The route that store hands back is told Refused.
    report(pending_.store(packet, length, replyLength, keepReply, route), ExchangeOutcome::Refused);
    return -1;
}

int Link::RegisterReplyTarget(ReplyTarget& target)
{
    replyTargets_.push_back(&target);
    // Returns a one-based number: deliver and report index replyTargets_ with route.target - 1, so
    // the first target registered is 1.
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

void Link::closePort()
{
    port_.nextGeneration();
    // Only a port that was open can still be hearing the tail of a reply.
    if (port_.isOpen()) {
        port_.close();
        port_.noteClosed();
    }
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
    // takeNewest is called until it hands back an empty packet, and each taken route hears
    // Refused. clear then empties whatever is left.
    while (!blockQueue_.takeNewest(route).empty())
        report(route, ExchangeOutcome::Refused);
    blockQueue_.clear();
}

PortResult Link::StartJob(Job& job, JobObserver& observer)
{
    if (polling())
        return PortResult::Busy;
    return beginJob(job, observer);
}

PortResult Link::beginJob(Job& job, JobObserver& observer)
{
    if (job_ != nullptr || portOwner_.held())
        return PortResult::Busy;
    if (!port_.isOpen()) {
        port_.nextGeneration();
        search_.start(port_, clock_.nowMs());
        // A search that ends at once (a port chosen by number, no candidate) says so at once.
        const PortSearch::Outcome first = search_.step(port_, settings_.comm, clock_.nowMs());
        if (first == PortSearch::Outcome::NoLogger)
            return PortResult::NoLogger;
        // With the search still going, stepOpening starts the job once a port opens. A port found
        // at once lets the job start here.
        opening_ = first == PortSearch::Outcome::Searching;
    }
    job_ = &job;
    jobObserver_ = &observer;
    portOwner_.holdForJob();
    if (!opening_)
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
    if (opening_) {
        stepOpening();
        return;
    }
    const JobResult result = job_->step(port_, clock_.nowMs());
    // Progress is reported after every step, the last one included, before the observer hears the
    // end.
    jobObserver_->jobProgress(job_->processed(), job_->total());
    if (result != JobResult::Running)
        finishJob(result);
}

// One look of the port search per tick; the job starts once its port is open.
void Link::stepOpening()
{
    switch (search_.step(port_, settings_.comm, clock_.nowMs())) {
    case PortSearch::Outcome::Searching:
        return;
    case PortSearch::Outcome::Open:
        opening_ = false;
        job_->start(port_, clock_.nowMs());
        return;
    case PortSearch::Outcome::NoLogger:
        opening_ = false;
        jobObserver_->portNotFound();
        finishJob(JobResult::Failed);
        return;
    }
}

void Link::finishJob(JobResult result)
{
    JobObserver* observer = jobObserver_;
    job_ = nullptr;
    jobObserver_ = nullptr;
    // A search ended half way leaves a candidate open whose answer is unknown.
    if (std::exchange(opening_, false) && port_.isOpen()) {
        port_.close();
        port_.noteClosed();
    }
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
    // Outside polling nothing serves the queue, so the marked writes are dropped at once and each
    // asker hears Refused.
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

void Link::emptyRing()
{
    state_.ringFill = 0;
}

void Link::sampleFramesPerSecond(bool triggered)
{
    const std::uint32_t now = tickMs_;
    // Unsigned subtraction keeps the interval right across a clock wrap. If the interval were 1000
    // ms, a sample at 4000 is followed only at a tick after 5000, and the frames tallied meanwhile
    // become framesPerSecond.
    if (now - state_.sampleTime <= static_cast<std::uint32_t>(kSampleIntervalMs))
        return;
    state_.sampleTime = now;
    state_.framesPerSecond = state_.frameTally;
    state_.frameTally = 0;
    hooks_.postTriggerSecond(triggered);
}

void Link::thirdTickDuties()
{
    // The counter goes 1, 2, 3; at 3 it resets to 0 and the duties run, so they run on every third
    // tick.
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
    // to_chars writes no terminator, so assign copies just the range up to the returned end.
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
    // Paints only on a change, so a tick that leaves the indicator as it was costs no repaint.
    if (state_.linkIndicator == state_.paintedIndicator)
        return;
    shell_.repaintLinkIndicator(state_.linkIndicator);
    state_.paintedIndicator = state_.linkIndicator;
}

void Link::stepStateMachine()
{
    // Notes the port's generation as the step begins. closePort moves the generation on, so a
    // later one shows the port was closed during the step.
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
        // Settle lets one tick pass without reading the port, then waits for the frame requested
        // after a served write.
        state_.commState = CommState::AwaitFrame;
        break;
    }
}

} // namespace th
