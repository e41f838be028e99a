#pragma once

#include "base/modes.h"
#include "record/event_marker.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace th {

// A marker where a strip chart draws it: x in the chart's units, and its label.
struct ChartMark {
    double x = 0.0;
    std::string label;
};

// The markers of the log in memory, in record order, and those set while monitoring, which
// wait for the ring to become a log (Record, or Review from monitoring). A live marker names
// the frame by its arrival count, so it lands on exactly that frame's record when the ring is
// copied, or goes when its frame has left the ring.
class EventMarkers {
public:
    [[nodiscard]] const std::vector<EventMarker>& Markers() const { return log_; }
    [[nodiscard]] bool Empty() const { return log_.empty(); }
    // Grows with every change of the log's markers, so a view or a file can tell it is behind.
    [[nodiscard]] std::uint32_t Revision() const { return revision_; }

    // A frame arrived from the logger (monitoring or recording).
    void FrameArrived() { ++framesArrived_; }
    // While monitoring: a marker on the newest frame that arrived, or on the next one to come.
    void MarkLive(MarkerKind kind, std::string_view text, double seconds, bool onNextFrame);
    // A marker on a record of the log.
    void Mark(std::uint32_t record, double seconds, MarkerKind kind, std::string_view text);

    // The ring's newest count frames became records 0 .. count - 1 of a new log: its markers
    // are the live ones that stand on those frames.
    void RingBecameLog(std::uint32_t count);
    // A log was loaded: its markers (any order; sorted here).
    void Replace(std::vector<EventMarker> markers);
    void Clear();

    // The text of the marker set last (by Mark or MarkLive), while it is still held: the key
    // sets the marker at once and its text follows when typed.
    void SetLastText(std::string_view text);
    // The list's own edits: the text of marker i, or marker i removed.
    void SetText(std::size_t i, std::string_view text);
    void Remove(std::size_t i);

    // The markers of records [first, last), renumbered from first, as a file of that range
    // holds them.
    [[nodiscard]] std::vector<EventMarker> InRange(std::uint32_t first, std::uint32_t last) const;
    // The markers on records [first, last), as they stand in Markers().
    [[nodiscard]] std::span<const EventMarker> Within(
        std::uint32_t first, std::uint32_t last) const;

    // Where the charts show the markers: in review at their records; while monitoring and
    // recording, where the live charts draw their frames (the newest at ringFill - 1). Marks
    // outside [xLo, xHi] are left out.
    void OnCharts(OperatingMode mode, std::uint32_t recordCount, int ringFill, double xLo,
        double xHi, std::vector<ChartMark>& out) const;

private:
    struct LiveMarker {
        std::uint64_t frame = 0; // arrival count of its frame, from 1
        EventMarker marker;
    };
    static constexpr std::size_t kLiveKept = 400; // the ring's frames, at most one each

    void insert(EventMarker marker);
    void changed() { ++revision_; }

    std::vector<EventMarker> log_;
    std::vector<LiveMarker> live_;
    std::optional<EventMarker> last_; // as it was set
    std::uint64_t framesArrived_ = 0;
    std::uint32_t revision_ = 0;
};

} // namespace th
