// Feeds arbitrary bytes to the simulator's request parser in arbitrary pieces at arbitrary
// moments. The input is a list of pieces: a length byte, a pause byte, then the piece's bytes.
#include "sim/request_parser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Piece {
    std::vector<std::uint8_t> bytes;
    std::uint64_t atMs = 0;
};

std::vector<Piece> Pieces(const std::uint8_t* data, std::size_t size)
{
    std::vector<Piece> pieces;
    std::uint64_t at = 0;
    std::size_t i = 0;
    while (i + 2 <= size) {
        const std::size_t length = data[i] % 64;
        at += data[i + 1] % 32;
        i += 2;
        const std::size_t take = std::min(length, size - i);
        pieces.push_back({{data + i, data + i + take}, at});
        i += take;
    }
    return pieces;
}

struct Outcome {
    std::vector<th::Request> requests;
    th::ParserStats stats;
    std::uint64_t fed = 0;
};

Outcome Parse(const std::vector<Piece>& pieces, bool byteByByte)
{
    Outcome outcome;
    th::RequestParser parser([&outcome](const th::Request& r) { outcome.requests.push_back(r); });
    for (const Piece& piece : pieces) {
        parser.poll(piece.atMs);
        if (byteByByte) {
            for (const std::uint8_t byte : piece.bytes)
                parser.feed(&byte, 1, piece.atMs);
        } else {
            parser.feed(piece.bytes.data(), piece.bytes.size(), piece.atMs);
        }
        outcome.fed += piece.bytes.size();
        if (parser.pending() > th::RequestParser::kMaxPending)
            __builtin_trap();
    }
    parser.poll((pieces.empty() ? 0 : pieces.back().atMs) + 1000);
    if (parser.pending() != 0)
        __builtin_trap();
    outcome.stats = parser.stats();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<Piece> pieces = Pieces(data, size);
    const Outcome whole = Parse(pieces, false);
    // Every byte is either in a request or skipped.
    std::uint64_t taken = whole.stats.skippedBytes;
    for (const th::Request& r : whole.requests)
        taken += r.bytes.size();
    if (taken != whole.fed)
        __builtin_trap();
    // The pieces a write arrived in change nothing.
    const Outcome single = Parse(pieces, true);
    if (single.requests.size() != whole.requests.size()
        || single.stats.skippedBytes != whole.stats.skippedBytes)
        __builtin_trap();
    for (std::size_t i = 0; i < whole.requests.size(); ++i) {
        if (single.requests[i].bytes != whole.requests[i].bytes
            || single.requests[i].kind != whole.requests[i].kind
            || single.requests[i].atMs != whole.requests[i].atMs)
            __builtin_trap();
    }
    return 0;
}
