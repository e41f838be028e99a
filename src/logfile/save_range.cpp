/*
 * Works out which frames a Save covers and hands back their bytes. The cursor types find their
 * start by scanning record times; RangeBytes clips any range to whole records of the store.
 */
#include "logfile/save_range.h"

#include "frame/float_ops.h"
#include "frame/frame_layout.h"
#include "logfile/log_format.h"

#include <algorithm>
#include <utility>

namespace th {

namespace {

// The first of the frames whose time, in seconds as the export reckons it, reaches timeZero;
// frameCount when none does.
std::size_t FirstFrameAt(
    std::span<const std::uint8_t> store, std::size_t frameCount, float timeZero)
{
    // Only records that are both counted and whole in the store are scanned; when none matches,
    // frameCount is returned even if the store is shorter.
    const std::size_t records = std::min(frameCount, store.size() / kLogRecordSize);
    for (std::size_t i = 0; i < records; ++i) {
        const std::uint8_t* record = store.data() + i * kLogRecordSize;
        const auto ms = static_cast<float>(ReadU32(record, frame_byte::kFrameTime));
        // Example: a frame time of 3000 ms gives 3.0, which reaches a time zero of 2.5, so the
        // range starts at that frame.
        if (MulF(ms, 0.001) >= timeZero)
            return i;
    }
    return frameCount;
}

} // namespace

FrameRange SaveRange(SaveFileType type, std::span<const std::uint8_t> store, std::size_t frameCount,
    float timeZeroOffset, std::size_t cursorIndex)
{
    FrameRange range{0, frameCount};
    if (type != SaveFileType::DatToCursor && type != SaveFileType::CsvToCursor)
        return range;
    // A time zero of 0 or less starts at frame 0 with no scan.
    if (timeZeroOffset > 0.0f)
        range.first = FirstFrameAt(store, frameCount, timeZeroOffset);
    // A cursor index of 0 sets no end, and a cursor at or past the end keeps last at frameCount.
    if (cursorIndex != 0 && cursorIndex < range.last)
        range.last = cursorIndex;
    // A time zero after the cursor, such as first 300 and last 200, becomes 200 to 300 instead of
    // an inverted range.
    if (range.last < range.first)
        std::swap(range.first, range.last);
    return range;
}

std::span<const std::uint8_t> RangeBytes(std::span<const std::uint8_t> store, FrameRange range)
{
    const std::size_t records = store.size() / kLogRecordSize;
    // Clipping last first, then first to last, keeps first at or below last, so the length never
    // wraps. Example: 10 records and range {12, 15} give an empty span at the end. Trailing
    // partial bytes are dropped by the division.
    const std::size_t last = std::min(range.last, records);
    const std::size_t first = std::min(range.first, last);
    return store.subspan(first * kLogRecordSize, (last - first) * kLogRecordSize);
}

} // namespace th
