#pragma once

#include "base/calibration_state.h"
#include "base/shell.h"
#include "link/protocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace th {

// The window title until a logger or a log names itself.
inline constexpr std::string_view kConsoleTitle = "Tallyhawk Console";

enum class CommState {
    Start = 0,
    AwaitIdentity = 1,
    Decide = 2,
    RequestFrame = 3,
    AwaitFrame = 4,
    Settle = 5
};

inline constexpr int kRingSlots = 400;
inline constexpr int kReceiveBufferSize = 255;

// The block read at connect from loggers of version 4.0 or later; only kept for inspection.
struct ConnectBlock {
    std::array<std::uint8_t, 35> bytes{};
    std::uint8_t extraByte = 0;
    bool extraByteCame = false;
};

// The link record: what the polling loop knows about the logger and the connection.
struct LinkState {
    CommState commState = CommState::Start;
    std::array<std::uint8_t, kIdentifyReplySize> identifyReply{};
    float loggerVersion = 0.0f;
    std::string versionText = std::string(13, ' ');
    std::uint8_t frameType = 0;
    ConnectBlock connectBlock;
    std::uint16_t loggerSerial = 0;
    std::string titleText{kConsoleTitle};
    bool connected = false;
    int missedTicks = 0;
    int shortReads = 0;
    LinkIndicator linkIndicator = LinkIndicator::NotConnected;
    LinkIndicator paintedIndicator = LinkIndicator::NotConnected;
    int frameTally = 0;
    int framesPerSecond = 0;
    std::uint32_t sampleTime = 0;
    int ringIndex = 0;
    bool ringStarted = false;
    int ringFill = 0;
    int framesReceived = 0;
    // Frames asked for again after short reads: a late frame is purged, lost on the line.
    int framesAbandoned = 0;
    std::array<std::uint8_t, kReceiveBufferSize> receiveBuffer{};
    std::array<std::uint8_t, kCalReadSize> connectCalibration{};
    int thirdTickCounter = 0;
    std::uint8_t optionBits = 0;
};

// The version with one decimal after rounding to two significant digits ("4.6").
[[nodiscard]] std::string FormatVersionText(float version);

// Major and minor are taken as signed 8-bit values.
[[nodiscard]] float LoggerVersionFrom(std::uint8_t major, std::uint8_t minor);

} // namespace th
