#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace th {

enum class RequestKind { Identify, ShortFrame, FrameBlock, Command, Write };

// One complete request from the console, with the moment the logger can act on it.
struct Request {
    RequestKind kind = RequestKind::Identify;
    std::vector<std::uint8_t> bytes;
    std::uint64_t atMs = 0;
};

struct ParserStats {
    int badFrameBlocks = 0; // 35-byte frame requests with a wrong checksum
    int badCommands = 0; // command packets with a wrong checksum, write packets of 0 bytes
    std::uint64_t skippedBytes = 0;
};

// Cuts the console's byte stream into requests, whatever the split, and finds its way back
// after junk. A packet's bytes follow one another closely; a pause inside one breaks it. A "K"
// with a pause on both sides is the one-byte frame request.
class RequestParser {
public:
    static constexpr std::uint64_t kQuietMs = 2;
    static constexpr std::uint64_t kStaleMs = 20;
    static constexpr std::size_t kMaxPending = 1024;
    static constexpr std::size_t kFrameBlockSize = 35;
    static constexpr std::size_t kCommandSize = 32;
    static constexpr std::uint8_t kCommandStart = 0x96;

    using Handler = std::function<void(const Request&)>;

    explicit RequestParser(Handler onRequest)
        : onRequest_(std::move(onRequest))
    {
    }

    // Bytes that reached the logger at atMs.
    void feed(const std::uint8_t* data, std::size_t n, std::uint64_t atMs);
    // Settles what time alone decides: a lone "K", a packet that stopped half-way.
    void poll(std::uint64_t nowMs);
    [[nodiscard]] const ParserStats& stats() const { return stats_; }
    [[nodiscard]] std::size_t pending() const { return pending_.size(); }

private:
    struct InByte {
        std::uint8_t value;
        std::uint64_t atMs;
        std::uint64_t gapMs; // since the byte before
    };
    // The bytes not yet taken, oldest first: a vector whose front moves on, emptied whenever
    // everything is taken (in a debug build a deque cost a long soak much of its time).
    class Pending {
    public:
        void push_back(const InByte& b) { bytes_.push_back(b); }
        [[nodiscard]] std::size_t size() const { return bytes_.size() - head_; }
        [[nodiscard]] bool empty() const { return size() == 0; }
        [[nodiscard]] const InByte& front() const { return bytes_[head_]; }
        [[nodiscard]] const InByte& operator[](std::size_t i) const { return bytes_[head_ + i]; }
        void pop_front();

    private:
        std::vector<InByte> bytes_;
        std::size_t head_ = 0;
    };
    enum class Step { Found, Skip, Wait };

    Step parseHead(std::uint64_t nowMs, Request& request);
    [[nodiscard]] bool isLoneK(std::uint64_t nowMs) const;
    [[nodiscard]] std::size_t neededLength() const;
    [[nodiscard]] bool brokenWithin(std::size_t length) const;
    Step complete(std::size_t length, Request& request);
    Step accept(std::size_t length, RequestKind kind, Request& request);
    [[nodiscard]] bool checksumOk(std::size_t length) const;

    Handler onRequest_;
    Pending pending_;
    std::uint64_t lastAtMs_ = 0;
    bool anyYet_ = false;
    ParserStats stats_;
};

} // namespace th
