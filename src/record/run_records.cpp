/*
 * Reads a run's fixed-size records by index, takes each record's time from its own millisecond
 * field, and finds the record nearest a given time by bisection, which holds only while those
 * times never decrease along the run.
 */
#include "record/run_records.h"

#include "frame/frame_layout.h"

#include <algorithm>

namespace th {

RunRecords::RunRecords(std::span<const std::uint8_t> bytes, std::uint32_t count)
    : bytes_(bytes)
    , count_(std::min<std::uint32_t>(count, static_cast<std::uint32_t>(bytes.size() / kRecordSize)))
{
}

const std::uint8_t* RunRecords::Record(std::uint32_t i) const
{
    return bytes_.data() + static_cast<std::size_t>(i) * kRecordSize;
}

double RunRecords::Milliseconds(std::uint32_t i) const
{
    return static_cast<double>(ReadU32(Record(i), frame_byte::kFrameTime));
}

double RunRecords::SecondsFromStart(std::uint32_t i) const
{
    return count_ == 0 ? 0.0 : (Milliseconds(i) - Milliseconds(0)) / 1000.0;
}

std::optional<std::uint32_t> RunRecords::NearestAt(double ms) const
{
    if (count_ == 0 || ms < Milliseconds(0) || ms > Milliseconds(count_ - 1))
        return std::nullopt;
    // The first record at or after ms, by bisection over the indices.
    std::uint32_t lo = 0;
    std::uint32_t hi = count_ - 1;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (Milliseconds(mid) < ms)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A tie goes to the earlier record: with records at 100 and 120 ms, ms 110 leaves lo on the
    // 120 record, and since 110 - 100 <= 120 - 110 the 100 record is returned.
    if (lo > 0 && ms - Milliseconds(lo - 1) <= Milliseconds(lo) - ms)
        return lo - 1;
    return lo;
}

} // namespace th
