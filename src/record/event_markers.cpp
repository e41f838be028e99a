/*
 * Keeps the log's markers sorted by record, with markers on one record in the order they were
 * added. Apart from them it keeps the live markers set while monitoring, each tied to a frame's
 * arrival count. FrameArrived must count every frame the ring takes, or RingBecameLog maps arrival
 * counts to the wrong records. Every change to the log's markers bumps the revision through
 * changed(); live markers never do.
 */
#include "record/event_markers.h"

#include <algorithm>

namespace th {

namespace {

bool RecordBefore(const EventMarker& a, const EventMarker& b)
{
    return a.record < b.record;
}

bool MarkerBeforeRecord(const EventMarker& marker, std::uint32_t record)
{
    return marker.record < record;
}

} // namespace

void EventMarkers::MarkLive(
    MarkerKind kind, std::string_view text, double seconds, bool onNextFrame)
{
    // With 50 frames arrived, the marker goes on frame 50, or on 51 with onNextFrame; before any
    // frame it waits for frame 1.
    const std::uint64_t frame
        = onNextFrame || framesArrived_ == 0 ? framesArrived_ + 1 : framesArrived_;
    live_.push_back({frame, {0, seconds, kind, CleanMarkerText(text)}});
    last_ = live_.back().marker;
    // Markers whose frame has left the ring can never land on a record.
    const std::uint64_t oldestKept = framesArrived_ > kLiveKept ? framesArrived_ - kLiveKept : 0;
    // With 1000 frames arrived, oldestKept is 600, so markers on frames up to 600 go.
    std::erase_if(live_, [oldestKept](const LiveMarker& m) { return m.frame <= oldestKept; });
    // At most kLiveKept remain; the earliest set are dropped first.
    if (live_.size() > kLiveKept)
        live_.erase(live_.begin(), live_.end() - static_cast<std::ptrdiff_t>(kLiveKept));
}

void EventMarkers::Mark(
    std::uint32_t record, double seconds, MarkerKind kind, std::string_view text)
{
    last_ = EventMarker{record, seconds, kind, CleanMarkerText(text)};
    insert(*last_);
    changed();
}

void EventMarkers::insert(EventMarker marker)
{
    // After the markers already on that record, so markers of one record keep their order.
    const auto at = std::upper_bound(log_.begin(), log_.end(), marker, RecordBefore);
    log_.insert(at, std::move(marker));
}

void EventMarkers::RingBecameLog(std::uint32_t count)
{
    log_.clear();
    // Record i holds the frame that arrived as number framesArrived_ - count + 1 + i.
    const std::uint64_t first = framesArrived_ >= count ? framesArrived_ - count + 1 : 1;
    for (LiveMarker& live : live_) {
        // Markers on frames not yet arrived, or older than the copied ones, go with the rest of
        // the live list.
        if (count == 0 || live.frame < first || live.frame > framesArrived_)
            continue;
        live.marker.record = static_cast<std::uint32_t>(live.frame - first);
        insert(std::move(live.marker));
    }
    live_.clear();
    changed();
}

void EventMarkers::Replace(std::vector<EventMarker> markers)
{
    // Stable, so markers on one record keep the order they were given in.
    std::stable_sort(markers.begin(), markers.end(), RecordBefore);
    log_ = std::move(markers);
    live_.clear();
    changed();
}

void EventMarkers::Clear()
{
    Replace({});
}

void EventMarkers::SetLastText(std::string_view text)
{
    if (!last_)
        return;
    // A live marker that became the log's keeps all but its record.
    const auto same = [this](const EventMarker& m) {
        // The search runs from the back, so the newest of equal markers is edited; only an edit in
        // the log bumps the revision.
        return m.seconds == last_->seconds && m.kind == last_->kind && m.text == last_->text;
    };
    const std::string clean = CleanMarkerText(text);
    if (const auto it = std::find_if(log_.rbegin(), log_.rend(), same); it != log_.rend()) {
        it->text = clean;
        changed();
    } else {
        const auto live = std::find_if(
            live_.rbegin(), live_.rend(), [&same](const LiveMarker& m) { return same(m.marker); });
        // When the marker is in neither list, last_ keeps its old text.
        if (live == live_.rend())
            return;
        live->marker.text = clean;
    }
    last_->text = clean;
}

void EventMarkers::SetText(std::size_t i, std::string_view text)
{
    if (i >= log_.size())
        return;
    log_[i].text = CleanMarkerText(text);
    changed();
}

void EventMarkers::Remove(std::size_t i)
{
    if (i >= log_.size())
        return;
    log_.erase(log_.begin() + static_cast<std::ptrdiff_t>(i));
    changed();
}

std::span<const EventMarker> EventMarkers::Within(std::uint32_t first, std::uint32_t last) const
{
    // Both searches rely on log_ staying sorted by record; the span points into log_ and is good
    // only until log_ changes.
    const auto lo = std::lower_bound(log_.begin(), log_.end(), first, MarkerBeforeRecord);
    const auto hi = std::lower_bound(lo, log_.end(), last, MarkerBeforeRecord);
    return {lo, hi};
}

std::vector<EventMarker> EventMarkers::InRange(std::uint32_t first, std::uint32_t last) const
{
    std::vector<EventMarker> out;
    for (EventMarker marker : Within(first, last)) {
        // A marker on record 1234 with first 1000 becomes record 234.
        marker.record -= first;
        out.push_back(std::move(marker));
    }
    return out;
}

void EventMarkers::OnCharts(OperatingMode mode, std::uint32_t recordCount, int ringFill, double xLo,
    double xHi, std::vector<ChartMark>& out) const
{
    out.clear();
    const auto add = [&out, xLo, xHi](double x, const EventMarker& marker) {
        if (x >= xLo && x <= xHi)
            out.push_back({x, MarkerLabel(marker)});
    };
    // Live x counts back from the newest slot: with ringFill 400, a marker 10 frames before the
    // newest lands at 389.
    const double newest = ringFill - 1;
    if (mode == OperatingMode::Monitoring) {
        for (const LiveMarker& live : live_) {
            if (live.frame <= framesArrived_)
                add(newest - static_cast<double>(framesArrived_ - live.frame), live.marker);
        }
    } else if (mode == OperatingMode::Recording) {
        for (const EventMarker& marker : log_)
            add(newest - (static_cast<double>(recordCount) - 1.0 - marker.record), marker);
    } else {
        for (const EventMarker& marker : log_)
            add(marker.record, marker);
    }
}

} // namespace th
