// The connection half of the polling step: identify the logger, learn its version, frame
// type and serial number, and fetch its calibration when the firmware carries one.
#include "link/link.h"

#include "link/cal_transfer.h"
#include "link/serial_number_read.h"

namespace th {
namespace {

constexpr std::uint8_t kConnectBlockType = 13;
constexpr int kConnectBlockSize = 35;
constexpr float kConnectBlockVersion = 4.0f;
constexpr const char* kSerialTitlePrefix = "Tallyhawk Console   TK-Max/R7 Serial Number: ";

} // namespace

void Link::stepStart()
{
    connectReading_ = false;
    shell_.debugTrace(traceText_);
    hooks_.rereadSettings();
    port_.purgeBoth();
    state_.ringIndex = 0;
    state_.ringStarted = false;
    state_.framesReceived = 0;
    state_.ringFill = 0;
    port_.setBaudRate(kBaudRate);
    state_.identifyReply[0] = 0;
    port_.write(kIdentifyRequest.data(), static_cast<int>(kIdentifyRequest.size()));
    state_.commState = CommState::AwaitIdentity;
}

void Link::stepAwaitIdentity()
{
    if (connectReading_) {
        stepConnectCalibration();
        return;
    }
    if (port_.bytesWaiting() == kIdentifyReplySize
        && port_.read(state_.identifyReply.data(), kIdentifyReplySize) == kIdentifyReplySize) {
        // A Review meanwhile ends the step untouched.
        if (!takeIdentify())
            return;
        // Firmware that carries a calibration: the following ticks read it, then connect.
        if (state_.loggerVersion > kFirstCalibratedVersion) {
            startConnectCalibration();
            return;
        }
        identified();
    } else {
        ++state_.missedTicks;
    }
    if (state_.missedTicks > kIdentifyMissLimit) {
        state_.commState = CommState::Decide;
        state_.missedTicks = 0;
        state_.connected = false;
        state_.linkIndicator = LinkIndicator::NotConnected;
        showNoLink();
    }
}

void Link::identified()
{
    state_.commState = CommState::Decide;
    state_.missedTicks = 0;
    ++state_.frameTally;
    state_.connected = true;
    state_.linkIndicator = LinkIndicator::Connected;
    hooks_.linkEvent(LinkEvent::Connected);
}

void Link::stepDecide()
{
    if (state_.connected) {
        state_.commState = CommState::RequestFrame;
        state_.ringStarted = false;
    } else {
        state_.commState = CommState::Start;
    }
}

bool Link::takeIdentify()
{
    const auto& reply = state_.identifyReply;
    takeVersion(reply[0], reply[1]);
    state_.frameType = reply[2];
    if (state_.loggerVersion < kConnectBlockVersion)
        return true;
    readConnectBlock();
    if (interrupted())
        return false;
    readSerialNumber();
    return !interrupted();
}

void Link::readConnectBlock()
{
    ConnectBlock& block = state_.connectBlock;
    sendCommandPacket(kConnectBlockType, 0, kConnectBlockSize);
    if (!port_.waitForBytes(kConnectBlockSize, kConnectBlockWaitMs, kInsideTheTick))
        return;
    (void)port_.read(block.bytes.data(), kConnectBlockSize);
    block.extraByteCame = port_.waitForBytes(1, kConnectExtraWaitMs, kInsideTheTick)
        && port_.read(&block.extraByte, 1) == 1;
}

void Link::readSerialNumber()
{
    // Whatever is left of the connect block must not be taken for the serial number.
    port_.purgeInput();
    sendCommandPacket(kMemoryReadType, kSerialAddress, 2);
    SerialReply reply{};
    if (!port_.waitForBytes(kSerialReplySize, kSerialWaitMs, kInsideTheTick)
        || port_.read(reply.data(), kSerialReplySize) != kSerialReplySize)
        return;
    state_.loggerSerial = SerialNumberFrom(reply);
    state_.titleText = kSerialTitlePrefix + std::to_string(state_.loggerSerial);
}

void Link::startConnectCalibration()
{
    connectReading_ = true;
    connectRead_.start(port_, clock_.nowMs());
}

// One step per tick, so the window paints and the tick's other duties run meanwhile. A failed
// read leaves the attempt in AwaitIdentity, where the following ticks count as missed.
void Link::stepConnectCalibration()
{
    const JobResult result = connectRead_.step(port_, clock_.nowMs());
    if (result == JobResult::Running)
        return;
    connectReading_ = false;
    if (result != JobResult::Done)
        return;
    AdoptCalibration(state_.connectCalibration, calibration_);
    hooks_.calibrationAdopted();
    identified();
}

void Link::takeVersion(std::uint8_t major, std::uint8_t minor)
{
    state_.loggerVersion = LoggerVersionFrom(major, minor);
    state_.versionText = FormatVersionText(state_.loggerVersion);
}

void Link::takeIdentity(float version, std::uint16_t serial)
{
    state_.loggerVersion = version;
    state_.versionText = FormatVersionText(version);
    state_.loggerSerial = serial;
}

void Link::sendCommandPacket(std::uint8_t type, std::uint32_t address, std::uint32_t length)
{
    const int n = BuildCommand(loopPacket_, type, address, length);
    port_.write(loopPacket_.data(), n);
}

} // namespace th
