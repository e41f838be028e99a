/*
 * Runs one fast-timer tick of the device link. The hooks' UI duties run in a fixed order around
 * the link state machine, with the frame-rate sample once a second, extra duties every third tick
 * and the indicator repaint last. A re-entrancy flag and the port holder make a tick that falls
 * due during a wait return at once. stepResets_ snapshots resets_ before each state-machine step,
 * so interrupted() can tell that ResetForReview ran inside it.
 */
#include "link/poll_loop.h"

#include "link/port_discovery.h"

#include <algorithm>
#include <charconv>

namespace th {
namespace {

constexpr int kThirdTick = 3;
constexpr std::string_view kFramesPerSecondSuffix = " Frames/Sec ";

// Marks a tick as running for its whole extent, so a nested tick can see it and step aside.
class TickGuard {
public:
    // The flag is set here and cleared in the destructor, so every return path from PollLogger
    // releases it. Copying is deleted so only one guard clears it.
    explicit TickGuard(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~TickGuard() { flag_ = false; }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;

private:
    bool& flag_;
};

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
    // A tick that falls due during a pumped wait, its own or a transfer's, steps aside.
    if (inTick_ || portOwner_.held())
        return;
    TickGuard guard(inTick_);
    hooks_.autoRecordHoldStep();
    hooks_.messageWindowStep();
    const bool triggered = hooks_.triggerTest();
    sampleFramesPerSecond(triggered);
    hooks_.postTriggerLabel();
    if (polling())
        stepStateMachine();
    thirdTickDuties();
    hooks_.autoRecordStart(triggered);
    // A recording status overrides the indicator the state machine set this tick. repaintIndicator
    // at the end paints whatever value is final.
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
    return sender_.SendCommand(packet, length, destination, replyLength);
}

int Link::OpenLoggerPort()
{
    return th::OpenLoggerPort(port_, settings_.comm);
}

void Link::ResetForReview()
{
    // The count lets interrupted() see that a reset happened during the current step. Returning
    // commState to Start makes the next polling tick run stepStart.
    ++resets_;
    port_.close();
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
    const std::uint32_t now = clock_.nowMs();
    // Unsigned subtraction stays right across the clock's wrap. For example, sampleTime 4294967000
    // and now 704 give 1000, which is not yet past the interval.
    if (now - state_.sampleTime <= static_cast<std::uint32_t>(kSampleIntervalMs))
        return;
    state_.sampleTime = now;
    // The tally since the last sample becomes the rate, since the sample is taken about once a
    // second.
    state_.framesPerSecond = state_.frameTally;
    state_.frameTally = 0;
    hooks_.postTriggerSecond(triggered);
}

void Link::thirdTickDuties()
{
    // The counter goes 1, 2, 3; the third call resets it and runs the duties.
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
    // to_chars writes no terminator, so the text is built from the digits up to the returned end
    // pointer.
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
    // Repaints only on change; paintedIndicator holds what the shell last drew.
    if (state_.linkIndicator == state_.paintedIndicator)
        return;
    shell_.repaintLinkIndicator(state_.linkIndicator);
    state_.paintedIndicator = state_.linkIndicator;
}

void Link::stepStateMachine()
{
    stepResets_ = resets_;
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
    // Settle lasts one tick, then the state goes back to AwaitFrame.
    case CommState::Settle:
        state_.commState = CommState::AwaitFrame;
        break;
    }
}

} // namespace th
