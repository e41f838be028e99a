/*
 * Splits the console's byte stream into requests by start byte, length, checksum and timing. feed
 * stamps each byte with its arrival time and gap and appends it to pending_. poll then decides the
 * head again and again: a found request is removed and handed to the handler. A head that cannot
 * start or finish a packet is dropped one byte at a time, and a packet that is not yet complete
 * waits until kStaleMs after the last byte.
 */
#include "sim/request_parser.h"

#include <algorithm>

namespace th {

namespace {
// The gap given to the very first byte fed, so that byte counts as coming after a pause.
constexpr std::uint64_t kLongAgo = std::uint64_t{1} << 40;
constexpr std::uint8_t kIdentifyByte = 'V';
constexpr std::uint8_t kFrameByte = 'K';

bool isWriteType(std::uint8_t type)
{
    return type == 8 || type == 10;
}
} // namespace

void RequestParser::Pending::pop_front()
{
    if (++head_ == bytes_.size()) {
        bytes_.clear();
        head_ = 0;
    } else if (head_ >= kMaxPending) {
        // Junk without end never empties it: move what is left to the front now and then.
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

void RequestParser::feed(const std::uint8_t* data, std::size_t n, std::uint64_t atMs)
{
    // The clamp keeps arrival times from running backwards, so the gap subtraction cannot wrap.
    atMs = std::max(atMs, lastAtMs_);
    for (std::size_t i = 0; i < n; ++i) {
        // Only the first byte of a call gets a real gap; the rest of that call arrive together,
        // with a gap of 0.
        const std::uint64_t gap = anyYet_ ? atMs - lastAtMs_ : kLongAgo;
        pending_.push_back({data[i], atMs, gap});
        lastAtMs_ = atMs;
        anyYet_ = true;
        // Longer than any packet: the head is decided, so the buffer stays bounded.
        if (pending_.size() >= kMaxPending)
            poll(atMs);
    }
    poll(atMs);
}

void RequestParser::poll(std::uint64_t nowMs)
{
    while (!pending_.empty()) {
        Request request;
        const Step step = parseHead(nowMs, request);
        if (step == Step::Found) {
            onRequest_(request);
            continue;
        }
        // A packet still short after kStaleMs of silence is given up, as is any Skip; dropping one
        // byte lets the search restart at the next.
        if (step == Step::Wait && nowMs < lastAtMs_ + kStaleMs)
            return;
        pending_.pop_front();
        ++stats_.skippedBytes;
    }
}

RequestParser::Step RequestParser::parseHead(std::uint64_t nowMs, Request& request)
{
    if (pending_.front().value == kFrameByte && isLoneK(nowMs)) {
        // A lone K arriving at 100 ms with nothing after it is only known at 102, once the quiet
        // has passed, and that is its request time; at 101 it still waits as the start of a
        // 35-byte block.
        request = {RequestKind::ShortFrame, {kFrameByte}, pending_.front().atMs + kQuietMs};
        pending_.pop_front();
        return Step::Found;
    }
    const std::size_t length = neededLength();
    if (length == 0 || brokenWithin(length))
        return Step::Skip;
    if (pending_.size() < length)
        return Step::Wait;
    return complete(length, request);
}

bool RequestParser::isLoneK(std::uint64_t nowMs) const
{
    const InByte& head = pending_.front();
    if (head.gapMs < kQuietMs)
        return false;
    if (pending_.size() == 1)
        return nowMs >= head.atMs + kQuietMs;
    return pending_[1].gapMs >= kQuietMs;
}

std::size_t RequestParser::neededLength() const
{
    switch (pending_.front().value) {
    case kIdentifyByte:
        return 2;
    case kFrameByte:
        return kFrameBlockSize;
    case kCommandStart:
        if (pending_.size() < 2)
            return 2;
        if (!isWriteType(pending_[1].value))
            return kCommandSize;
        // A write packet carries its data length in byte 4, so 0x96, 8, x, x, 3 makes 8 bytes;
        // until byte 1 or byte 4 is in, the shorter length makes parseHead wait and ask again.
        return pending_.size() < 5 ? 5 : 5 + std::size_t{pending_[4].value};
    default:
        return 0;
    }
}

bool RequestParser::brokenWithin(std::size_t length) const
{
    const std::size_t end = std::min(length, pending_.size());
    for (std::size_t i = 1; i < end; ++i) {
        if (pending_[i].gapMs >= kStaleMs)
            return true;
    }
    return false;
}

RequestParser::Step RequestParser::complete(std::size_t length, Request& request)
{
    switch (pending_.front().value) {
    case kIdentifyByte:
        if (pending_[1].value != kIdentifyByte)
            return Step::Skip;
        return accept(length, RequestKind::Identify, request);
    case kFrameByte:
        if (checksumOk(length))
            return accept(length, RequestKind::FrameBlock, request);
        ++stats_.badFrameBlocks;
        return Step::Skip;
    default:
        if (isWriteType(pending_[1].value)) {
            // Write packets are not checksummed here; only one whose length byte is 0 counts as
            // bad.
            if (length > 5)
                return accept(length, RequestKind::Write, request);
        } else if (checksumOk(length)) {
            return accept(length, RequestKind::Command, request);
        }
        ++stats_.badCommands;
        return Step::Skip;
    }
}

RequestParser::Step RequestParser::accept(std::size_t length, RequestKind kind, Request& request)
{
    request.kind = kind;
    // The request dates from its last byte, when the packet became complete.
    request.atMs = pending_[length - 1].atMs;
    request.bytes.resize(length);
    for (std::size_t i = 0; i < length; ++i) {
        request.bytes[i] = pending_.front().value;
        pending_.pop_front();
    }
    return Step::Found;
}

// The last byte of the packet holds the 8-bit sum of all before it.
bool RequestParser::checksumOk(std::size_t length) const
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; ++i)
        sum = static_cast<std::uint8_t>(sum + pending_[i].value);
    return sum == pending_[length - 1].value;
}

} // namespace th
