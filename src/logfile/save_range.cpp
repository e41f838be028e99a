#include "logfile/save_range.h"

#include "logfile/log_format.h"

#include <algorithm>
#include <utility>

namespace th {

FrameRange SaveRange(
    SaveFileType type, std::size_t frameCount, float timeZeroOffset, std::size_t cursorIndex)
{
    FrameRange range{0, frameCount};
    if (type != SaveFileType::DatToCursor && type != SaveFileType::CsvToCursor)
        return range;
    if (timeZeroOffset > 0.0f) {
        const double first = static_cast<double>(timeZeroOffset) * 18.0;
        range.first = first < static_cast<double>(frameCount) ? static_cast<std::size_t>(first)
                                                              : frameCount;
    }
    if (cursorIndex != 0 && cursorIndex < range.last)
        range.last = cursorIndex;
    if (range.last < range.first)
        std::swap(range.first, range.last);
    return range;
}

std::span<const std::uint8_t> RangeBytes(std::span<const std::uint8_t> store, FrameRange range)
{
    const std::size_t records = store.size() / kLogRecordSize;
    const std::size_t last = std::min(range.last, records);
    const std::size_t first = std::min(range.first, last);
    return store.subspan(first * kLogRecordSize, (last - first) * kLogRecordSize);
}

} // namespace th
