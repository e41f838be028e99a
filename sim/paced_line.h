#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace th {

// One direction of the serial line: bytes queued by the sender reach the receiver one after
// another, each taking 10 bit times at 115200 baud, or all at once when the line is not paced.
class PacedLine {
public:
    static constexpr std::uint64_t kByteNs = 86806; // 10 bits at 115200 baud, rounded up
    static constexpr std::size_t kCapacity = std::size_t{1} << 18;

    struct Arrival {
        std::uint64_t atNs;
        std::uint8_t value;
    };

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
    [[nodiscard]] std::size_t queued() const { return queue_.size(); }
    std::size_t take(std::uint8_t* out, std::size_t n, std::uint64_t nowNs);
    // Hands each byte that has arrived by nowNs to take, in order, and drops it. No copy: the
    // console's port calls this several times a frame.
    template <typename Take> void takeArrivals(std::uint64_t nowNs, Take&& take)
    {
        while (!queue_.empty() && queue_.front().atNs <= nowNs) {
            take(queue_.front());
            queue_.pop_front();
        }
    }
    void dropArrived(std::uint64_t nowNs);
    // Cancels the bytes that have not arrived yet; the line is free again from nowNs.
    void dropInFlight(std::uint64_t nowNs);
    // Drops everything, arrived or not.
    void clear(std::uint64_t nowNs);

private:
    std::deque<Arrival> queue_;
    std::uint64_t lastArrivalNs_ = 0;
    bool paced_;
};

} // namespace th
