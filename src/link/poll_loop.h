#pragma once

#include "link/block_write_queue.h"
#include "link/link_state.h"
#include "link/pending_command.h"
#include "link/poll_hooks.h"
#include "link/port_hold.h"
#include "link/protocol.h"
#include "link/send_command.h"
#include "link/serial_port.h"
#include "link/shell.h"
#include "settings/settings.h"
#include "tune/calibration_state.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace th {

// The device link: the link record, the polling step run by the fast timer, and the command
// path to the logger. One instance for the whole run; all calls on the UI thread.
class Link {
public:
    static constexpr std::size_t kFrameRecordBytes = 128;
    static constexpr int kIdentifyMissLimit = 50;
    static constexpr int kFrameMissLimit = 100;
    static constexpr int kShortReadLimit = 2;
    static constexpr int kSampleIntervalMs = 1000;
    static constexpr int kQueuedReplyWaitMs = 500;
    static constexpr int kConnectBlockWaitMs = 100;
    static constexpr int kConnectExtraWaitMs = 50;
    static constexpr int kSerialWaitMs = 100;

    Link(SerialPort& port, Clock& clock, Shell& shell, Settings& settings, PollHooks& hooks,
        CalibrationState& calibration);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // One tick of the fast timer. A tick that falls due while one runs is skipped.
    void PollLogger();

    // See CommandSender::SendCommand.
    [[nodiscard]] int SendCommand(const std::uint8_t* packet, int length,
        std::span<std::uint8_t> destination, int replyLength);
    // OpenLoggerPort over this link's port and the settings' port selection.
    [[nodiscard]] int OpenLoggerPort();
    // The link's part of the Review command: port closed, link back to its start.
    void ResetForReview();

    [[nodiscard]] const LinkState& state() const { return state_; }
    [[nodiscard]] bool atStart() const { return state_.commState == CommState::Start; }
    // A transfer outside the tick holds the port through this; see PortHold.
    [[nodiscard]] PortOwner& portOwner() { return portOwner_; }
    [[nodiscard]] bool portHeld() const { return portOwner_.held(); }
    void setTitleText(std::string_view title);
    // The frame on display: the receive buffer, which review fills from the store.
    [[nodiscard]] const std::uint8_t* frameOnDisplay() const { return state_.receiveBuffer.data(); }
    void showRecord(std::span<const std::uint8_t, kFrameRecordBytes> record);
    // The Monitor command starts the ring afresh.
    void emptyRing();
    PendingCommand& pendingCommand() { return pending_; }
    BlockWriteQueue& blockWriteQueue() { return blockQueue_; }
    // The shared buffer user commands build their packets in before SendCommand.
    CommandBuffer& commandBuffer() { return commandBuffer_; }
    SerialPort& port() { return port_; }

private:
    bool polling() const { return IsPolling(hooks_.mode()); }
    // True when the Review command stopped the link during this tick's link step.
    bool interrupted() const { return resets_ != stepResets_; }
    void sampleFramesPerSecond(bool triggered);
    void thirdTickDuties();
    void showFramesPerSecond();
    void showNoLink();
    void repaintIndicator();
    void stepStateMachine();

    // Connection (connect_sequence.cpp).
    void stepStart();
    void stepAwaitIdentity();
    void stepDecide();
    bool takeIdentify();
    void readConnectBlock();
    void readSerialNumber();
    bool readConnectCalibration();
    void sendCommandPacket(std::uint8_t type, std::uint32_t address, std::uint32_t length);

    // Frames (frame_exchange.cpp).
    void stepRequestFrame();
    void stepAwaitFrame();
    void shortTick();
    void receiveFrame(int n);
    void requestNextFrame();
    void sendFrameRequest();
    void sendShortRequest();
    void serveWriteQueues();
    void serveBlockWrite();
    void servePendingCommand();
    void handOff(int n);
    void linkLost();

    SerialPort& port_;
    Clock& clock_;
    Shell& shell_;
    Settings& settings_;
    PollHooks& hooks_;
    CalibrationState& calibration_;
    LinkState state_;
    PortOwner portOwner_;
    PendingCommand pending_;
    BlockWriteQueue blockQueue_;
    CommandBuffer commandBuffer_;
    CommandSender sender_;

    CommandBuffer loopPacket_;
    std::array<std::uint8_t, kFrameRequestSize> request_{};
    PendingCommand::Item serving_;
    std::array<std::uint8_t, PendingCommand::kMaxReplyLength> queuedReply_{};
    std::string fpsText_;
    const std::string noLinkText_ = "     --      ";
    const std::string traceText_ = "Serial Comm mode 0";
    bool inTick_ = false;
    std::uint32_t resets_ = 0;
    std::uint32_t stepResets_ = 0;
};

} // namespace th
