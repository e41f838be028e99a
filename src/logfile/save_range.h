#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace th {

// The four file types of the Save dialog, in the dialog's order.
enum class SaveFileType { Dat = 0, DatToCursor = 1, Csv = 2, CsvToCursor = 3 };

// Frames [first, last) of the store.
struct FrameRange {
    std::size_t first = 0;
    std::size_t last = 0;
    [[nodiscard]] std::size_t Count() const { return last - first; }
    friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

[[nodiscard]] inline bool IsLogType(SaveFileType type)
{
    return type == SaveFileType::Dat || type == SaveFileType::DatToCursor;
}

// The frames a save covers. The "From 0.0 to cursor" types start at the first frame whose time
// reaches the time zero and end before the cursor's frame when that is inside the store; the
// others cover every frame. The range is kept inside the store. The frame times are the
// logger's own clock, so the time zero is looked up among the records: counting it as
// seconds x 18 frames would only hold for a log that starts at 0 s and never drops a frame.
[[nodiscard]] FrameRange SaveRange(SaveFileType type, std::span<const std::uint8_t> store,
    std::size_t frameCount, float timeZeroOffset, std::size_t cursorIndex);

// The records of a range as bytes of the store.
[[nodiscard]] std::span<const std::uint8_t> RangeBytes(
    std::span<const std::uint8_t> store, FrameRange range);

} // namespace th
