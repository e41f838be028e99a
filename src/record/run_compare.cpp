/*
 * Holds a second log as a ghost run beside the store's records and maps each main record to the
 * ghost record nearest in time once both runs are shifted by their anchor times. The review charts
 * report each redraw through ReviewRedrawn, which remembers that chart's channel and window. Every
 * later change to the ghost, the alignment or the cursors then redraws the ghost line and cursors
 * on every chart that still holds a window. Cursor readings pair main and ghost values through
 * GhostRecordFor.
 */
#include "record/run_compare.h"

#include "frame/channel_catalogue.h"
#include "record/chart_view.h"
#include "record/review_scroll.h"

#include <cmath>
#include <limits>

namespace th {

CompareReading Difference(std::optional<float> main, std::optional<float> ghost)
{
    CompareReading r{main, ghost, std::nullopt};
    // The difference exists only when both sides do, so a missing main or ghost value leaves it
    // empty.
    if (main && ghost)
        r.difference = *ghost - *main;
    return r;
}

RunCompare::RunCompare(
    const ChannelCatalogue& catalogue, const Converter& converter, const FrameStore& store)
    : catalogue_(catalogue)
    , converter_(converter)
    , store_(store)
{
    // Sized once to the 400-record window, so DrawGhost refills it in place on each redraw.
    scratch_.resize(kReviewWindow);
}

void RunCompare::AttachViews(const std::array<ChartView*, kChartCount>& charts)
{
    charts_ = charts;
    RedrawShown();
}

void RunCompare::AdoptGhost(
    std::vector<std::uint8_t> records, std::string name, std::vector<EventMarker> markers)
{
    // ghost_ is a span over ghostBytes_, so the bytes are moved in first and must not change while
    // ghost_ points into them; ClearGhost resets both together.
    ghostBytes_ = std::move(records);
    ghost_ = RunRecords(ghostBytes_, static_cast<std::uint32_t>(ghostBytes_.size() / kRecordSize));
    ghostName_ = std::move(name);
    ghostMarkers_ = std::move(markers);
    mainAnchor_ = 0.0;
    ghostAnchor_ = 0.0;
    RedrawShown();
}

void RunCompare::ClearGhost()
{
    ghostBytes_.clear();
    ghost_ = RunRecords();
    ghostName_.clear();
    ghostMarkers_.clear();
    RedrawShown();
}

RunRecords RunCompare::Main() const
{
    return RunRecords(store_.Bytes(), store_.RecordCount());
}

void RunCompare::AlignOn(double mainSeconds, double ghostSeconds)
{
    mainAnchor_ = mainSeconds;
    ghostAnchor_ = ghostSeconds;
    RedrawShown();
}

bool RunCompare::AlignOnRecords(std::uint32_t mainRecord, std::uint32_t ghostRecord)
{
    const RunRecords main = Main();
    if (mainRecord >= main.Count() || ghostRecord >= ghost_.Count())
        return false;
    AlignOn(main.SecondsFromStart(mainRecord), ghost_.SecondsFromStart(ghostRecord));
    return true;
}

std::optional<std::uint32_t> RunCompare::GhostRecordFor(std::uint32_t mainRecord) const
{
    const RunRecords main = Main();
    if (ghost_.Empty() || mainRecord >= main.Count())
        return std::nullopt;
    // For example, with a main record 12.0 s into its run and anchors main 10.0 and ghost 4.0, the
    // ghost time is 6.0 s, so NearestAt looks for the ghost's first millisecond count plus 6000; a
    // time past the ghost's last record gives no ghost record.
    const double seconds = main.SecondsFromStart(mainRecord) - mainAnchor_ + ghostAnchor_;
    return ghost_.NearestAt(ghost_.Milliseconds(0) + seconds * 1000.0);
}

void RunCompare::SetCursor(CompareCursor which, std::uint32_t mainRecord)
{
    (which == CompareCursor::A ? cursorA_ : cursorB_) = mainRecord;
    RedrawShown();
}

void RunCompare::ClearCursors()
{
    cursorA_.reset();
    cursorB_.reset();
    RedrawShown();
}

std::optional<std::uint32_t> RunCompare::Cursor(CompareCursor which) const
{
    return which == CompareCursor::A ? cursorA_ : cursorB_;
}

float RunCompare::ValueOf(int channel, const std::uint8_t* record) const
{
    return ChannelValue(catalogue_, converter_, channel, record);
}

std::optional<float> RunCompare::MainValue(int channel, std::uint32_t record) const
{
    const RunRecords main = Main();
    if (record >= main.Count())
        return std::nullopt;
    return ValueOf(channel, main.Record(record));
}

std::optional<float> RunCompare::GhostValue(int channel, std::uint32_t mainRecord) const
{
    const auto g = GhostRecordFor(mainRecord);
    if (!g)
        return std::nullopt;
    return ValueOf(channel, ghost_.Record(*g));
}

CompareReading RunCompare::Reading(int channel, CompareCursor which) const
{
    const auto at = Cursor(which);
    if (!at)
        return {};
    return Difference(MainValue(channel, *at), GhostValue(channel, *at));
}

CompareReading RunCompare::Span(int channel) const
{
    const CompareReading a = Reading(channel, CompareCursor::A);
    const CompareReading b = Reading(channel, CompareCursor::B);
    CompareReading r;
    // Each run's span is taken within that run only; a cursor that is unset or has no record in a
    // run leaves that side empty, and the difference always stays empty.
    if (a.main && b.main)
        r.main = *b.main - *a.main;
    if (a.ghost && b.ghost)
        r.ghost = *b.ghost - *a.ghost;
    return r;
}

CompareReading RunCompare::Time(CompareCursor which) const
{
    const auto at = Cursor(which);
    const RunRecords main = Main();
    // An unset cursor, or one beyond the main run, gives an all-empty reading even when a ghost
    // exists.
    if (!at || *at >= main.Count())
        return {};
    const auto mainTime = static_cast<float>(main.SecondsFromStart(*at));
    std::optional<float> ghostTime;
    if (const auto g = GhostRecordFor(*at))
        ghostTime = static_cast<float>(ghost_.SecondsFromStart(*g));
    return Difference(mainTime, ghostTime);
}

void RunCompare::ReviewRedrawn(int chart, int channel, int position)
{
    // An index outside the chart array is ignored, so windows_ and charts_ are never read out of
    // range.
    if (chart < 0 || chart >= kChartCount)
        return;
    const auto c = static_cast<std::size_t>(chart);
    // The window is remembered so that later ghost or cursor changes can redraw this chart through
    // RedrawShown.
    windows_[c] = {true, channel, position};
    DrawGhost(c);
    DrawCursors(c);
}

void RunCompare::ChartsCleared()
{
    // Forgetting every window stops RedrawShown from drawing ghost lines or cursors over the live
    // charts until the next review redraw.
    for (std::size_t c = 0; c < windows_.size(); ++c) {
        windows_[c].shown = false;
        if (charts_[c] != nullptr) {
            charts_[c]->clearGhostLine();
            charts_[c]->setCompareCursors(std::nullopt, std::nullopt);
        }
    }
}

void RunCompare::DrawGhost(std::size_t c)
{
    ChartView* chart = charts_[c];
    if (chart == nullptr)
        return;
    chart->clearGhostLine();
    if (ghost_.Empty())
        return;
    const ChartWindow& w = windows_[c];
    // The window covers main records position to position + 399; each x gets the aligned ghost
    // value, and a record with no ghost counterpart is stored as NaN.
    const auto p = static_cast<std::uint32_t>(w.position);
    for (std::size_t x = 0; x < scratch_.size(); ++x) {
        const auto value = GhostValue(w.channel, p + static_cast<std::uint32_t>(x));
        scratch_[x] = value ? *value : std::numeric_limits<float>::quiet_NaN();
    }
    chart->setGhostLine(scratch_.data(), kReviewWindow, w.position);
}

void RunCompare::DrawCursors(std::size_t c)
{
    if (charts_[c] == nullptr)
        return;
    const auto x = [](std::optional<std::uint32_t> record) -> std::optional<double> {
        if (!record)
            return std::nullopt;
        return static_cast<double>(*record);
    };
    charts_[c]->setCompareCursors(x(cursorA_), x(cursorB_));
}

void RunCompare::RedrawShown()
{
    for (std::size_t c = 0; c < windows_.size(); ++c) {
        // Charts with no window since the last clear, or with no view attached, are skipped.
        if (!windows_[c].shown || charts_[c] == nullptr)
            continue;
        DrawGhost(c);
        DrawCursors(c);
        charts_[c]->repaint();
    }
}

} // namespace th
