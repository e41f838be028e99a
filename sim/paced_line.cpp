/*
 * Models one serial direction as runs of queued bytes with paced arrival times. send appends a run
 * that starts once the line is free; arrivedIn and arrived count the bytes due by a time; take and
 * consume hand them out in order and move the first unfinished run on. bytes_ and runs_ share
 * absolute indices, with head_ and firstRun_ marking what is already taken; both reset when
 * emptied and compact when head_ reaches kCapacity.
 */
#include "sim/paced_line.h"

namespace th {

void PacedLine::send(
    const std::uint8_t* data, std::size_t n, std::uint64_t readyNs, std::uint64_t byteNs)
{
    n = std::min(n, kCapacity - std::min(kCapacity, queued()));
    const std::uint64_t step = paced_ ? byteNs : 0;
    // The line stays busy until the previous send's last byte arrives, and even a send clipped to
    // zero bytes moves that mark up to readyNs.
    const std::uint64_t at = std::max(readyNs, lastArrivalNs_);
    lastArrivalNs_ = at + step * n;
    if (n == 0)
        return;
    // The first byte arrives one byte time after the start: readyNs 0, step 86806 and n 3 give
    // arrivals at 86806, 173612 and 260418, the last becoming lastArrivalNs_.
    runs_.push_back({at + step, step, bytes_.size(), bytes_.size() + n});
    bytes_.insert(bytes_.end(), data, data + n);
}

std::size_t PacedLine::arrivedIn(const Run& run, std::uint64_t nowNs)
{
    const std::size_t count = run.end - run.begin;
    if (run.atNs > nowNs)
        return 0;
    if (run.stepNs == 0)
        return count;
    // A byte counts from its own arrival time: atNs 86806, step 86806 and now 200000 give 113194 /
    // 86806 + 1 = 2 bytes.
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(count, (nowNs - run.atNs) / run.stepNs + 1));
}

std::size_t PacedLine::arrived(std::uint64_t nowNs) const
{
    std::size_t n = 0;
    for (std::size_t r = firstRun_; r < runs_.size(); ++r) {
        const std::size_t come = arrivedIn(runs_[r], nowNs);
        n += come;
        // Later runs start no earlier than this run's last byte, so once a run is only partly due,
        // nothing after it is.
        if (come < runs_[r].end - runs_[r].begin)
            break;
    }
    return n;
}

std::size_t PacedLine::inFlight(std::uint64_t nowNs) const
{
    return queued() - arrived(nowNs);
}

std::size_t PacedLine::take(std::uint8_t* out, std::size_t n, std::uint64_t nowNs)
{
    n = std::min(n, arrived(nowNs));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(head_), n, out);
    consume(n);
    return n;
}

void PacedLine::consume(std::size_t n)
{
    head_ += n;
    while (n > 0) {
        Run& run = runs_[firstRun_];
        const std::size_t k = std::min(n, run.end - run.begin);
        run.begin += k;
        // Moving atNs on by the bytes taken keeps arrivedIn right for the rest of the run.
        run.atNs += run.stepNs * k;
        n -= k;
        if (run.begin == run.end)
            ++firstRun_;
    }
    if (head_ == bytes_.size()) {
        bytes_.clear();
        runs_.clear();
        head_ = 0;
        firstRun_ = 0;
    } else if (head_ >= kCapacity) {
        // A line never drained: move what is left to the front now and then.
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
        runs_.erase(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(firstRun_));
        for (Run& run : runs_) {
            // Run indices are positions in bytes_, so they shift with the erased front.
            run.begin -= head_;
            run.end -= head_;
        }
        head_ = 0;
        firstRun_ = 0;
    }
}

void PacedLine::dropInFlight(std::uint64_t nowNs)
{
    std::size_t keep = arrived(nowNs);
    bytes_.resize(head_ + keep);
    std::size_t r = firstRun_;
    for (; r < runs_.size() && keep > 0; ++r) {
        Run& run = runs_[r];
        // Runs are cut down to the bytes that have arrived; the resize below drops every run after
        // the last one kept.
        run.end = run.begin + std::min(keep, run.end - run.begin);
        keep -= run.end - run.begin;
    }
    runs_.resize(r);
    if (queued() == 0)
        clear(nowNs);
    lastArrivalNs_ = std::min(lastArrivalNs_, nowNs);
}

void PacedLine::clear(std::uint64_t nowNs)
{
    bytes_.clear();
    runs_.clear();
    head_ = 0;
    firstRun_ = 0;
    lastArrivalNs_ = std::min(lastArrivalNs_, nowNs);
}

} // namespace th
