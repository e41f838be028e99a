#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace th {

// What became of a write to the logger.
enum class WriteOutcome {
    Acknowledged, // the reply byte came
    Queued, // left for the polling loop; the outcome follows through TuneWrites::writeAnswered
    NoReply, // sent, but the logger did not answer (or could not be reached)
    Refused, // never sent: replaced in the slot, refused by the queue, or the link stopped
};

// What came of a read.
enum class ReadOutcome { Answered, NotSent, Unanswered };
// Told once per read: the reply's bytes when answered, empty otherwise.
using ReadAnswer = std::function<void(ReadOutcome, std::span<const std::uint8_t> reply)>;

// What a write changes, so that its outcome can be told to the right cell or input.
struct TuneWrite {
    enum class Target { ImageBytes, Parameter, MemoryByte };
    Target target = Target::ImageBytes;
    int address = 0; // image address, parameter index or logger memory address
    int length = 1;

    friend bool operator==(const TuneWrite&, const TuneWrite&) = default;
};

struct TuneWriteResult {
    WriteOutcome outcome = WriteOutcome::NoReply;
    std::uint8_t reply = 0; // the first reply byte when acknowledged
};

// The tune editor's way to the logger. The link implements it: single writes go at once when
// the port is free, or wait between frames while polling; block adjusts go through the link's
// block-write queue, whose packets the link sends one per frame.
class TuneLink {
public:
    virtual ~TuneLink() = default;
    [[nodiscard]] virtual bool portOpen() const = 0;
    // A single write is still waiting to be sent between frames.
    [[nodiscard]] virtual bool commandPending() const = 0;
    // Block writes are queued or marked for sending and not yet all sent.
    [[nodiscard]] virtual bool blockWritesWaiting() const = 0;
    // Adds one prepared block-write packet (one map row); false when the queue refused it,
    // which is also reported as NoReply through TuneWrites::writeAnswered.
    [[nodiscard]] virtual bool queueBlockWrite(std::span<const std::uint8_t> packet) = 0;
    // The packets queued so far go out, one per frame, newest first; each acknowledgement comes
    // back through TuneWrites::writeAnswered. Packets that never go out (marked while not
    // polling, or still queued when the link stops) come back as NoReply: the change stays in
    // the window, shown unconfirmed, and is never sent behind the user's back after a later
    // Monitor.
    virtual void sendBlockWrites() = 0;
    // Sends a prepared packet that awaits one reply byte. Every Queued write later gets exactly
    // one outcome through TuneWrites::writeAnswered, also one that never reached the logger
    // (replaced in the slot, dropped when the port closed): NoReply then, so the change is
    // shown unconfirmed rather than lost unnoticed.
    [[nodiscard]] virtual TuneWriteResult send(
        std::span<const std::uint8_t> packet, TuneWrite write)
        = 0;
    // A read between frames (only while polling); its answer comes once, from the polling loop.
    virtual void sendRead(std::span<const std::uint8_t> packet, int replyLength, ReadAnswer answer)
        = 0;
};

// The image bytes a queued block-write packet changes (address and count from its header).
[[nodiscard]] inline TuneWrite BlockPacketWrite(std::span<const std::uint8_t> packet)
{
    if (packet.size() < 5)
        return {TuneWrite::Target::ImageBytes, 0, 0};
    return {TuneWrite::Target::ImageBytes, (packet[2] << 8) | packet[3], packet[4]};
}

} // namespace th
