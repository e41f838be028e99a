#pragma once

#include "sim/command_responder.h"
#include "sim/frame_request_settings.h"
#include "sim/ms_timeline.h"
#include "sim/paced_line.h"
#include "sim/replay_log.h"
#include "sim/request_parser.h"
#include "sim/sim_counters.h"
#include "sim/sim_options.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace th {

// The Tallyhawk logger at the byte level: takes what the console sends, in any split and
// with any junk, and answers as the logger does, with frames from a scripted drive. Time
// comes from the caller (milliseconds); replies become readable once they have crossed the
// line. Never blocks, never grows without bound.
class LoggerSim {
public:
    explicit LoggerSim(SimOptions options = {});
    LoggerSim(const LoggerSim&) = delete;
    LoggerSim& operator=(const LoggerSim&) = delete;

    // Bytes from the console that reached the logger at atMs.
    void receive(const std::uint8_t* data, std::size_t n, std::uint32_t atMs);
    // Lets time alone settle a request (a lone "K", a packet cut short).
    void service(std::uint32_t nowMs);

    // Reply bytes that have reached the console by nowMs.
    [[nodiscard]] std::size_t available(std::uint32_t nowMs);
    // Reply bytes still on their way at nowMs.
    [[nodiscard]] std::size_t inFlight(std::uint32_t nowMs);
    std::size_t read(std::uint8_t* out, std::size_t n, std::uint32_t nowMs);
    // The console's purge: what has arrived is gone, what is still on the line comes later.
    void discardArrived(std::uint32_t nowMs);
    // Nobody listens (port closed): everything on its way is lost.
    void discardOutput(std::uint32_t nowMs);

    [[nodiscard]] const SimOptions& options() const { return options_; }
    // The faults, to strike and lift while running (a long test's knobs); the next request
    // sees them.
    [[nodiscard]] SimOptions& faults() { return options_; }
    [[nodiscard]] const SimCounters& counters() const { return counters_; }
    [[nodiscard]] const std::optional<FrameRequestSettings>& lastFrameRequest() const
    {
        return lastFrameRequest_;
    }
    [[nodiscard]] const CalibrationImage& calibrationImage() const { return responder_.image(); }
    // Another tool changed the logger's calibration while the console was away.
    void changeImageByte(std::size_t address, std::uint8_t value)
    {
        responder_.setImageByte(address, value);
    }
    [[nodiscard]] const ParameterBlock& parameterBlock() const { return responder_.parameters(); }
    [[nodiscard]] const LogMemory& logMemory() const { return responder_.logMemory(); }
    [[nodiscard]] std::uint8_t memoryByte(std::uint16_t address) const
    {
        return responder_.memoryByte(address);
    }
    [[nodiscard]] bool silent() const;
    // The frame the logger would send at ms, without sending it.
    [[nodiscard]] std::vector<std::uint8_t> frameAt(std::uint32_t ms) const;

private:
    void handle(const Request& request);
    void handlePacket(const Request& request);
    void sendFrame(std::uint64_t atMs);
    void sendReply(std::vector<std::uint8_t> bytes, std::uint64_t atMs);
    void fillLogMemory();
    void syncParserStats();
    [[nodiscard]] std::vector<std::uint8_t> composeAt(std::uint64_t ms, std::uint8_t counter) const;
    [[nodiscard]] std::vector<std::uint8_t> strayBytes(int count);

    SimOptions options_;
    RequestParser parser_;
    CommandResponder responder_;
    PacedLine output_;
    MsTimeline timeline_;
    SimCounters counters_;
    std::optional<FrameRequestSettings> lastFrameRequest_;
    std::optional<std::uint64_t> codesClearedInCycle_;
    std::optional<ReplayCursor> replay_;
    std::uint32_t strayState_ = 0x1234567u;
};

} // namespace th
