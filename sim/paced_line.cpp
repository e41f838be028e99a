#include "sim/paced_line.h"

#include <algorithm>

namespace th {

void PacedLine::send(
    const std::uint8_t* data, std::size_t n, std::uint64_t readyNs, std::uint64_t byteNs)
{
    const std::size_t room = kCapacity - std::min(kCapacity, queue_.size());
    n = std::min(n, room);
    std::uint64_t at = std::max(readyNs, lastArrivalNs_);
    for (std::size_t i = 0; i < n; ++i) {
        if (paced_)
            at += byteNs;
        queue_.push_back({at, data[i]});
    }
    lastArrivalNs_ = at;
}

std::size_t PacedLine::arrived(std::uint64_t nowNs) const
{
    const auto end = std::partition_point(
        queue_.begin(), queue_.end(), [nowNs](const Arrival& a) { return a.atNs <= nowNs; });
    return static_cast<std::size_t>(end - queue_.begin());
}

std::size_t PacedLine::inFlight(std::uint64_t nowNs) const
{
    return queue_.size() - arrived(nowNs);
}

std::size_t PacedLine::take(std::uint8_t* out, std::size_t n, std::uint64_t nowNs)
{
    n = std::min(n, arrived(nowNs));
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = queue_.front().value;
        queue_.pop_front();
    }
    return n;
}

void PacedLine::dropArrived(std::uint64_t nowNs)
{
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(arrived(nowNs)));
}

void PacedLine::dropInFlight(std::uint64_t nowNs)
{
    queue_.resize(arrived(nowNs));
    lastArrivalNs_ = std::min(lastArrivalNs_, nowNs);
}

void PacedLine::clear(std::uint64_t nowNs)
{
    queue_.clear();
    lastArrivalNs_ = std::min(lastArrivalNs_, nowNs);
}

} // namespace th
