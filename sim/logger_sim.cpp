/*
 * Simulates the logger end of the serial link, driven only by timestamps the caller supplies.
 * Incoming bytes go to the RequestParser, which calls handle for each complete request. handle
 * answers identify and frame requests itself and passes command and write packets to the
 * CommandResponder. Replies queue on a PacedLine for request time plus the configured latency, so
 * available and read see them only after that. Frames come from a replay log if one is set,
 * otherwise from a drive script composed against the responder's current calibration. Once
 * silentAfterFrames frames are out, every further reply is dropped.
 */
#include "sim/logger_sim.h"

#include "sim/covering_drive.h"
#include "sim/drive_script.h"
#include "sim/frame_composer.h"
#include "sim/ve_engine.h"

#include <algorithm>

namespace th {

namespace {
constexpr std::uint64_t kNsPerMs = 1000000;
constexpr int kStrayBytesPerReply = 3;
// Onboard logs: recorded at 10 frames a second, each from another stretch of the drive.
constexpr std::uint64_t kLogFrameMs = 100;
constexpr std::uint64_t kFirstLogMs = 5000;
constexpr std::uint64_t kLogSpacingMs = 20000;
constexpr std::uint8_t kLogReadType = 16;

// A replayed log names its own logger.
SimOptions WithReplaySerial(SimOptions options)
{
    // Overrides the serial number only when the replayed log carries one.
    if (options.replay.log && options.replay.log->serialNumber)
        options.serialNumber = *options.replay.log->serialNumber;
    return options;
}
} // namespace

// Members initialise in declaration order, so options_ already holds the replay serial when
// responder_ and output_ read it.
LoggerSim::LoggerSim(SimOptions options)
    : options_(WithReplaySerial(std::move(options)))
    , parser_([this](const Request& request) { handle(request); })
    , responder_(options_)
    , output_(options_.paced)
{
    if (options_.replay.log)
        replay_.emplace(options_.replay);
    // Runs after responder_ exists, because records are composed against its calibration and
    // appended to its log memory.
    fillLogMemory();
}

void LoggerSim::fillLogMemory()
{
    LogMemory& logs = responder_.logMemory();
    for (std::size_t i = 0; i < options_.onboardLogs.size(); ++i) {
        // Log i starts 20 s further into the drive, so the third log (i = 2) starts at 45000 ms.
        // Each frame follows 100 ms after the last, and the first frame of each log starts a new
        // log.
        const std::uint64_t start = kFirstLogMs + kLogSpacingMs * i;
        for (int k = 0; k < options_.onboardLogs[i]; ++k) {
            const std::uint64_t at = start + kLogFrameMs * static_cast<std::uint64_t>(k);
            // Filling stops at the first refused append, which happens when the memory is full.
            if (!logs.append(composeAt(at, static_cast<std::uint8_t>(k)), k == 0))
                return;
        }
    }
}

void LoggerSim::receive(const std::uint8_t* data, std::size_t n, std::uint32_t atMs)
{
    // Parser stats are copied into the counters after every feed or poll, so the counters stay
    // current.
    parser_.feed(data, n, timeline_.unwrap(atMs));
    syncParserStats();
}

void LoggerSim::service(std::uint32_t nowMs)
{
    parser_.poll(timeline_.unwrap(nowMs));
    syncParserStats();
}

std::size_t LoggerSim::available(std::uint32_t nowMs)
{
    // Line times are in nanoseconds, scaled from the unwrapped milliseconds.
    return output_.arrived(timeline_.unwrap(nowMs) * kNsPerMs);
}

std::size_t LoggerSim::inFlight(std::uint32_t nowMs)
{
    return output_.inFlight(timeline_.unwrap(nowMs) * kNsPerMs);
}

std::size_t LoggerSim::read(std::uint8_t* out, std::size_t n, std::uint32_t nowMs)
{
    return output_.take(out, n, timeline_.unwrap(nowMs) * kNsPerMs);
}

void LoggerSim::discardArrived(std::uint32_t nowMs)
{
    output_.dropArrived(timeline_.unwrap(nowMs) * kNsPerMs);
}

void LoggerSim::discardOutput(std::uint32_t nowMs)
{
    output_.clear(timeline_.unwrap(nowMs) * kNsPerMs);
}

bool LoggerSim::silent() const
{
    // A negative silentAfterFrames turns silence off.
    return options_.silentAfterFrames >= 0 && counters_.framesSent >= options_.silentAfterFrames;
}

std::vector<std::uint8_t> LoggerSim::frameAt(std::uint32_t ms) const
{
    // Uses counter 0. It goes through composeAt, so a code cleared in the current cycle stays
    // hidden here as well.
    return composeAt(ms, 0);
}

void LoggerSim::syncParserStats()
{
    const ParserStats& stats = parser_.stats();
    counters_.badFrameRequests = stats.badFrameBlocks;
    counters_.badCommands = stats.badCommands;
    counters_.skippedBytes = stats.skippedBytes;
}

void LoggerSim::handle(const Request& request)
{
    // The request is still handled, so commands take effect, but sendFrame and sendReply drop any
    // output.
    if (silent())
        ++counters_.ignoredWhileSilent;
    switch (request.kind) {
    case RequestKind::Identify:
        ++counters_.identifyRequests;
        sendReply({options_.versionMajor, options_.versionMinor, options_.frameType}, request.atMs);
        break;
    case RequestKind::ShortFrame:
        ++counters_.shortFrameRequests;
        sendFrame(request.atMs);
        break;
    case RequestKind::FrameBlock: {
        ++counters_.frameRequestBlocks;
        std::array<std::uint8_t, 35> block{};
        // The request must carry at least 35 bytes.
        std::copy_n(request.bytes.begin(), block.size(), block.begin());
        lastFrameRequest_ = FrameRequestSettings::fromBlock(block);
        sendFrame(request.atMs);
        break;
    }
    case RequestKind::Command:
    case RequestKind::Write:
        handlePacket(request);
        break;
    }
}

void LoggerSim::handlePacket(const Request& request)
{
    const std::vector<std::uint8_t>& p = request.bytes;
    // Counts by type byte before the responder decides, so refused commands are counted too.
    ++counters_.commands[p[1]];
    // A clear-codes command has type 0, a big-endian address in bytes 2 and 3 equal to
    // kClearCodesAddress, and 1 in byte 4.
    const bool clearsCodes = request.kind == RequestKind::Command && p[1] == 0
        && ((p[2] << 8) | p[3]) == CommandResponder::kClearCodesAddress && p[4] == 1;
    if (clearsCodes) {
        counters_.troubleCodesCleared = true;
        // Clearing lasts only for the 75 s cycle it happened in, because composeAt compares cycles
        // and the scripted code returns in the next loop.
        codesClearedInCycle_ = DriveScript::cycleOf(request.atMs);
    }
    // Log reads record their big-endian length from bytes 6 to 9.
    if (p[1] == kLogReadType)
        counters_.logReadLengths.push_back(std::uint32_t{p[6]} << 24 | std::uint32_t{p[7]} << 16
            | std::uint32_t{p[8]} << 8 | p[9]);
    auto reply = responder_.answer(p);
    // No reply counts as refused. An empty reply is accepted but sends nothing.
    if (!reply)
        ++counters_.refusedCommands;
    else if (!reply->empty())
        sendReply(std::move(*reply), request.atMs);
}

void LoggerSim::sendFrame(std::uint64_t atMs)
{
    if (silent())
        return;
    std::vector<std::uint8_t> frame;
    if (replay_) {
        auto replayed = replay_->frameAt(atMs, options_.frameType);
        if (!replayed)
            return; // the log is over: the logger falls silent
        frame = std::move(*replayed);
    } else {
        // The frame counter is framesSent truncated to 8 bits, so it wraps after 255.
        frame = composeAt(atMs, static_cast<std::uint8_t>(counters_.framesSent));
    }
    // Trims shortFrameBytes (0 to 255) off the end, never going below an empty frame.
    const auto cut = static_cast<std::size_t>(std::clamp<int>(options_.shortFrameBytes, 0, 255));
    frame.resize(frame.size() - std::min(cut, frame.size()));
    // The callback sees the frame after trimming but before the surplus bytes are appended.
    if (options_.frameSent)
        options_.frameSent(frame.data(), frame.size());
    const auto surplus = strayBytes(std::clamp(options_.surplusBytes, 0, 4096));
    frame.insert(frame.end(), surplus.begin(), surplus.end());
    sendReply(std::move(frame), atMs);
    // Counted after sending, so the frame that reaches silentAfterFrames still goes out.
    ++counters_.framesSent;
}

// Every reply, log memory chunks too, goes at 115200 baud: a 16384-byte chunk takes 1.42 s.
void LoggerSim::sendReply(std::vector<std::uint8_t> bytes, std::uint64_t atMs)
{
    if (silent())
        return;
    ++counters_.repliesSent;
    const int every = options_.junkEveryNthReply;
    // With every = 3, the 3rd, 6th and later multiples of 3 get three junk bytes in front.
    if (every > 0 && counters_.repliesSent % every == 0) {
        const auto junk = strayBytes(kStrayBytesPerReply);
        bytes.insert(bytes.begin(), junk.begin(), junk.end());
    }
    // Negative latency settings count as zero.
    const auto delay = static_cast<std::uint64_t>(
        std::max(0, options_.replyLatencyMs) + std::max(0, options_.slowReplyMs));
    output_.send(bytes.data(), bytes.size(), (atMs + delay) * kNsPerMs);
}

std::vector<std::uint8_t> LoggerSim::composeAt(std::uint64_t ms, std::uint8_t counter) const
{
    // A code cleared in an earlier cycle no longer matches, so the code shows again.
    const bool cleared = codesClearedInCycle_ == DriveScript::cycleOf(ms);
    EngineState state
        = options_.coveringDrive ? CoveringDrive::stateAt(ms) : DriveScript::stateAt(ms);
    // The ECM fuels by the calibration it holds now, edits included.
    if (options_.trueVe)
        applyVeEngine(state, responder_.image(), *options_.trueVe);
    return composeFrame(
        state, static_cast<std::uint32_t>(ms), counter, options_.frameType, !cleared);
}

// Noise on the line: a small generator keeps it repeatable.
std::vector<std::uint8_t> LoggerSim::strayBytes(int count)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
    for (auto& b : out) {
        // A linear congruential step that wraps in 32 bits, with bits 16 to 23 taken as the byte.
        // The state carries across calls, so the same sequence of calls gives the same bytes.
        strayState_ = strayState_ * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(strayState_ >> 16);
    }
    return out;
}

} // namespace th
