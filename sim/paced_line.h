#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace th {

// One direction of the serial line: bytes queued by the sender reach the receiver one after
// another, each taking 10 bit times at 115200 baud, or all at once when the line is not paced.
// Each send is kept as one run (its bytes and when the first arrives), not byte by byte: a
// soak moves millions of frames through it.
class PacedLine {
public:
    static constexpr std::uint64_t kByteNs = 86806; // 10 bits at 115200 baud, rounded up
    static constexpr std::size_t kCapacity = std::size_t{1} << 18;

    explicit PacedLine(bool paced)
        : paced_(paced)
    {
    }

    // Queues bytes that may start on the line at readyNs, each taking byteNs when the line is
    // paced. Bytes beyond the capacity are lost, as in a full driver buffer.
    void send(const std::uint8_t* data, std::size_t n, std::uint64_t readyNs,
        std::uint64_t byteNs = kByteNs);
    [[nodiscard]] std::size_t arrived(std::uint64_t nowNs) const;
    [[nodiscard]] std::size_t inFlight(std::uint64_t nowNs) const;
    [[nodiscard]] std::size_t queued() const { return bytes_.size() - head_; }
    std::size_t take(std::uint8_t* out, std::size_t n, std::uint64_t nowNs);
    // Hands the bytes that have arrived by nowNs to take, in order, in pieces whose bytes all
    // arrive within the same grain (arrival times rounded up to a multiple of grainNs), with
    // that rounded time; then drops them. No copy: the console's port calls this several times
    // a frame.
    template <typename Take>
    void takeArrivals(std::uint64_t nowNs, std::uint64_t grainNs, Take&& take)
    {
        while (firstRun_ < runs_.size()) {
            const Run& run = runs_[firstRun_];
            const std::size_t come = arrivedIn(run, nowNs);
            if (come == 0)
                return;
            const std::uint64_t grainEnd = (run.atNs + grainNs - 1) / grainNs * grainNs;
            const std::size_t piece = run.stepNs == 0
                ? come
                : std::min<std::size_t>(come, (grainEnd - run.atNs) / run.stepNs + 1);
            take(std::span<const std::uint8_t>(bytes_.data() + run.begin, piece), grainEnd);
            consume(piece);
        }
    }
    void dropArrived(std::uint64_t nowNs) { consume(arrived(nowNs)); }
    // Cancels the bytes that have not arrived yet; the line is free again from nowNs.
    void dropInFlight(std::uint64_t nowNs);
    // Drops everything, arrived or not.
    void clear(std::uint64_t nowNs);

private:
    // The bytes [begin, end) of bytes_, the first arriving at atNs and each next stepNs later.
    struct Run {
        std::uint64_t atNs;
        std::uint64_t stepNs;
        std::size_t begin;
        std::size_t end;
    };

    [[nodiscard]] static std::size_t arrivedIn(const Run& run, std::uint64_t nowNs);
    // Drops the first n bytes.
    void consume(std::size_t n);

    std::vector<std::uint8_t> bytes_;
    std::size_t head_ = 0;
    std::vector<Run> runs_;
    std::size_t firstRun_ = 0;
    std::uint64_t lastArrivalNs_ = 0;
    bool paced_;
};

} // namespace th
