/*
 * Drives the four strip charts in two ways. While polling, IdleUpdate redraws them from
 * ChartHistory at the pace ChartPacing allows. In review, a window of stored records starting at
 * the ReviewScroll position is read, converted and drawn. Cursor functions turn a chart x into a
 * record through each chart's stored x range and return it for the caller to load. Views default
 * to do-nothing objects, and followers hear of each clear and review redraw.
 */
#include "record/chart_model.h"

#include "frame/channel_catalogue.h"
#include "record/chart_readout.h"
#include "record/chart_text.h"
#include "record/chart_view.h"
#include "record/frame_ring.h"
#include "record/frame_store.h"

#include <algorithm>
#include <charconv>

namespace th {
namespace {

// Grid lines fall at a quarter of the scale range, so top 100 and bottom 0 give a spacing of 25.
constexpr double kGridFraction = 0.25;
// Half the review window; the C key and CursorToRecord use it to put a record in the middle of the
// window.
constexpr int kCentreOffset = kReviewWindow / 2;
// Reserved once so that building the review position text seldom has to grow the string.
constexpr std::size_t kPositionTextReserve = 64;
constexpr std::string_view kReviewFrameText = " Review Frame# ";
constexpr std::string_view kOfText = " of ";

// Ignores every call, so charts_ and readouts_ always point at an object and no drawing call needs
// a null check.
class NullChartView final : public ChartView {
public:
    void setXRange(double, double) override { }
    void setYRange(double, double) override { }
    void setLine(const float*, int, double) override { }
    void clearLine() override { }
    void setCaption(std::string_view) override { }
    void setGridSpacing(double) override { }
    void setAxisDecimals(int) override { }
    void setCursorVisible(bool) override { }
    void setCursorX(double) override { }
    void setMouseEnabled(bool) override { }
    void repaint() override { }
};

class NullChartReadout final : public ChartReadout {
public:
    void setLabel(std::string_view) override { }
    void setDecimals(int) override { }
    void setValue(float) override { }
};

NullChartView gNullChart;
NullChartReadout gNullReadout;

// Clamps a chart number into 0 .. kChartCount - 1, so -2 gives 0 and 5 gives 3, and a bad index
// reads the nearest chart.
std::size_t At(int c)
{
    return static_cast<std::size_t>(c < 0 ? 0 : (c >= kChartCount ? kChartCount - 1 : c));
}

void AppendNumber(std::string& text, std::uint32_t value)
{
    // Sixteen chars hold any 32-bit unsigned value, which has at most ten digits.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

} // namespace

ChartModel::ChartModel(const ChartSources& sources)
    : sources_(sources)
{
    charts_.fill(&gNullChart);
    readouts_.fill(&gNullReadout);
    // Until SetXRange runs, cursor placement maps x over 0 .. kReviewWindow, the same range
    // ClearCharts sets.
    xHi_.fill(kReviewWindow);
    positionText_.reserve(kPositionTextReserve);
}

void ChartModel::AttachViews(const std::array<ChartView*, kChartCount>& charts,
    const std::array<ChartReadout*, kChartCount>& readouts)
{
    for (std::size_t c = 0; c < charts_.size(); ++c) {
        charts_[c] = charts[c] != nullptr ? charts[c] : &gNullChart;
        readouts_[c] = readouts[c] != nullptr ? readouts[c] : &gNullReadout;
    }
}

float ChartModel::CurrentValue(int c) const
{
    return current_[At(c)];
}

ChartScale ChartModel::Scale(int c) const
{
    return scale_[At(c)];
}

void ChartModel::ClearCharts()
{
    // Followers hear of the clear before the charts' x ranges and lines are reset.
    for (ReviewFollower* follower : followers_)
        follower->ChartsCleared();
    for (int c = 0; c < kChartCount; ++c) {
        SetXRange(c, 0.0, kReviewWindow);
        charts_[At(c)]->clearLine();
        charts_[At(c)]->repaint();
    }
}

void ChartModel::SetUpCharts()
{
    for (std::size_t c = 0; c < charts_.size(); ++c) {
        const ChannelRecord& entry
            = sources_.catalogue.Entry(channels_.Channel(static_cast<int>(c)));
        readouts_[c]->setLabel(TrimmedRight(entry.tag.View()));
        readouts_[c]->setDecimals(entry.displayDecimals);
        ChartView& chart = *charts_[c];
        chart.setCaption(TrimmedRight(entry.longName.View()));
        // Kept so Scroll1Change can restore each chart's y range and Scale can report it.
        scale_[c] = {entry.scaleTop, entry.scaleBottom};
        chart.setAxisDecimals(entry.chartDecimals);
        chart.setYRange(entry.scaleBottom, entry.scaleTop);
        // Computed in double: top 5 and bottom -5 give a range of 10 and a grid spacing of 2.5.
        const double range = static_cast<double>(entry.scaleTop) - entry.scaleBottom;
        chart.setGridSpacing(range * kGridFraction);
        chart.repaint();
    }
}

void ChartModel::ReadOuts(const std::uint8_t* frameOnDisplay)
{
    for (std::size_t c = 0; c < charts_.size(); ++c) {
        // The value lands in current_, which StoreHistory later copies, so ReadOuts must run for a
        // frame before StoreHistory.
        current_[c] = ChannelValue(sources_.catalogue, sources_.converter,
            channels_.Channel(static_cast<int>(c)), frameOnDisplay);
        readouts_[c]->setValue(current_[c]);
    }
}

void ChartModel::StoreHistory(int ringIndex)
{
    history_.Store(ringIndex, current_);
}

void ChartModel::IdleUpdate(
    OperatingMode mode, int ringIndex, int ringFill, const std::uint8_t* frameOnDisplay)
{
    // Channel changes apply on every idle call, even when no redraw is due.
    ApplyChannelChanges(mode, ringFill, frameOnDisplay);
    // TakeRedraw also runs outside polling, so a due mark is used up there without any drawing.
    if (!pacing_.TakeRedraw(ringIndex))
        return;
    if (IsPolling(mode))
        LiveRedraw(ringIndex, ringFill);
}

void ChartModel::ApplyChannelChanges(
    OperatingMode mode, int ringFill, const std::uint8_t* frameOnDisplay)
{
    for (int c = 0; c < kChartCount; ++c) {
        if (!channels_.TakeChange(c))
            continue;
        // While polling, the chart's history is converted again for its new channel; in review,
        // the chart is redrawn from the store instead.
        if (IsPolling(mode)) {
            history_.Rebuild(c, channels_.Channel(c), sources_.ring, ringFill, sources_.catalogue,
                sources_.converter);
        } else {
            ReviewRedraw(c);
        }
        // Set-up and read-outs run for all charts after each chart whose channel changed.
        SetUpCharts();
        ReadOuts(frameOnDisplay);
    }
}

void ChartModel::LiveRedraw(int ringIndex, int ringFill)
{
    for (std::size_t c = 0; c < charts_.size(); ++c) {
        ChartView& chart = *charts_[c];
        chart.clearLine();
        const int n = history_.Ordered(static_cast<int>(c), ringIndex, ringFill, scratch_[c]);
        // An empty ring leaves the line cleared; values start at x 0, oldest first.
        if (n > 0)
            chart.setLine(scratch_[c].data(), n, 0.0);
    }
    for (ChartView* chart : charts_)
        chart->repaint();
}

void ChartModel::ReviewRedraw(int c)
{
    const std::size_t i = At(c);
    const int p = scroll_.Position();
    const int channel = channels_.Channel(c);
    ChartHistory::Values& values = scratch_[i];
    for (std::size_t x = 0; x < values.size(); ++x) {
        // The x-th value of the window is record p + x, and it is drawn at x = p + x.
        const auto record = static_cast<std::uint32_t>(p) + static_cast<std::uint32_t>(x);
        values[x] = ChannelValue(
            sources_.catalogue, sources_.converter, channel, sources_.store.Record(record).data());
    }
    // The window's own x range, whatever the charts showed before.
    SetXRange(c, p, p + kReviewWindow);
    ChartView& chart = *charts_[i];
    chart.clearLine();
    chart.setLine(values.data(), kReviewWindow, p);
    // Followers get the chart's channel and window start before the repaint.
    for (ReviewFollower* follower : followers_)
        follower->ReviewRedrawn(c, channel, p);
    chart.repaint();
}

void ChartModel::ReviewRedrawAll()
{
    for (int c = 0; c < kChartCount; ++c)
        ReviewRedraw(c);
}

void ChartModel::Scroll1Change(int position, OperatingMode mode)
{
    // The position is stored in every mode. The window then uses the value scroll_ reports, not
    // the argument.
    scroll_.SetPosition(position);
    if (mode != OperatingMode::Review)
        return;
    const int p = scroll_.Position();
    for (std::size_t c = 0; c < charts_.size(); ++c) {
        SetXRange(static_cast<int>(c), p, p + kReviewWindow);
        // The y ranges are restored from scale_ along with the new x ranges.
        charts_[c]->setYRange(scale_[c].bottom, scale_[c].top);
    }
    ReviewRedrawAll();
    SetUpCharts();
}

void ChartModel::ScrollHome(OperatingMode mode)
{
    Scroll1Change(ReviewScroll::HomePosition(), mode);
}

void ChartModel::ScrollEnd(OperatingMode mode, std::uint32_t recordCount)
{
    // When EndPosition gives no position, the scroll stays where it is.
    if (const auto p = ReviewScroll::EndPosition(recordCount))
        Scroll1Change(*p, mode);
}

void ChartModel::ScrollPageDown(OperatingMode mode)
{
    Scroll1Change(scroll_.PageDownPosition(), mode);
}

void ChartModel::ScrollPageUp(OperatingMode mode)
{
    Scroll1Change(scroll_.PageUpPosition(), mode);
}

std::optional<std::uint32_t> ChartModel::MouseLeft(int k, double x, OperatingMode mode)
{
    if (mode != OperatingMode::Review)
        return std::nullopt;
    EnableCursors();
    return PlaceCursor(k, x);
}

std::optional<std::uint32_t> ChartModel::CursorDrag(int k, double x, OperatingMode mode)
{
    // Chart 0 can turn the cursors on in review. The other charts only move a cursor that is
    // already shown, and HideCursors also turns their mouse off.
    if (k == 0) {
        if (mode != OperatingMode::Review)
            return std::nullopt;
        EnableCursors();
    } else if (!cursor_.Enabled()) {
        // Only a cursor shown in review can be dragged in charts 2-4.
        return std::nullopt;
    }
    return PlaceCursor(k, x);
}

ChannelMenu ChartModel::OpenChannelMenu(int k, bool correctionAvailable)
{
    // Choose(k) runs before the menu is built and before the chosen tag reaches ChartMenuClick.
    channels_.Choose(k);
    return OpenedChannelMenu(sources_.catalogue, correctionAvailable);
}

std::optional<std::uint32_t> ChartModel::CenterCursor(OperatingMode mode)
{
    if (mode != OperatingMode::Review)
        return std::nullopt;
    EnableCursors();
    // The record is the window start plus half the window; with a start of 1000 and a 400 window,
    // it is 1200.
    const std::uint32_t frame
        = cursor_.PlaceAt(static_cast<std::uint32_t>(scroll_.Position() + kCentreOffset));
    ShowCursorX();
    return frame;
}

std::optional<std::uint32_t> ChartModel::CursorLeft(OperatingMode mode)
{
    // When StepLeft refuses, nothing is returned and the charts are left alone.
    if (mode != OperatingMode::Review || !cursor_.StepLeft())
        return std::nullopt;
    ShowCursorX();
    return cursor_.ReviewIndex();
}

std::optional<std::uint32_t> ChartModel::CursorRight(OperatingMode mode, std::uint32_t recordCount)
{
    if (mode != OperatingMode::Review || !cursor_.StepRight(recordCount))
        return std::nullopt;
    ShowCursorX();
    return cursor_.ReviewIndex();
}

std::optional<std::uint32_t> ChartModel::CursorToRecord(
    std::uint32_t record, OperatingMode mode, std::uint32_t recordCount)
{
    if (mode != OperatingMode::Review || record >= recordCount)
        return std::nullopt;
    const auto p = static_cast<std::uint32_t>(scroll_.Position());
    // A record outside p .. p + window - 1 scrolls the window so the record is centred. The sum is
    // signed, so early records clamp at 0: with an offset of 200, record 150 gives start 0 and
    // record 5000 gives 4800.
    if (record < p || record >= p + kReviewWindow) {
        const auto centred = static_cast<std::int64_t>(record) - kCentreOffset;
        Scroll1Change(static_cast<int>(std::max<std::int64_t>(centred, 0)), mode);
    }
    EnableCursors();
    const std::uint32_t frame = cursor_.PlaceAt(record);
    ShowCursorX();
    return frame;
}

std::optional<std::uint32_t> ChartModel::TimeZeroFrame(OperatingMode mode) const
{
    const auto p = static_cast<std::uint32_t>(scroll_.Position());
    const std::uint32_t i = cursor_.ReviewIndex();
    // Gives a frame only in review, with the cursor inside the current window and after its first
    // record.
    if (mode != OperatingMode::Review || i <= p || i >= p + kReviewWindow)
        return std::nullopt;
    return i;
}

void ChartModel::HideCursors()
{
    cursor_.Hide();
    for (std::size_t c = 0; c < charts_.size(); ++c) {
        charts_[c]->setCursorVisible(false);
        // Chart 0 keeps its mouse so a left click in review can bring the cursors back.
        if (c > 0)
            charts_[c]->setMouseEnabled(false);
    }
}

std::optional<std::string_view> ChartModel::ReviewPositionText(
    OperatingMode mode, std::uint32_t recordCount)
{
    if (mode != OperatingMode::Review || !cursor_.Enabled())
        return std::nullopt;
    // positionText_ is rebuilt in place, so the returned view holds only until the next call, for
    // example " Review Frame# 120 of 5000".
    positionText_.assign(kReviewFrameText);
    AppendNumber(positionText_, cursor_.ReviewIndex());
    positionText_.append(kOfText);
    AppendNumber(positionText_, recordCount);
    return positionText_;
}

void ChartModel::SetXRange(int c, double lo, double hi)
{
    const std::size_t i = At(c);
    // The range is stored so PlaceCursor can map a chart x to a record.
    xLo_[i] = lo;
    xHi_[i] = hi;
    charts_[i]->setXRange(lo, hi);
}

void ChartModel::EnableCursors()
{
    cursor_.Enable();
    for (ChartView* chart : charts_) {
        chart->setCursorVisible(true);
        chart->setMouseEnabled(true);
    }
}

void ChartModel::ShowCursorX()
{
    for (ChartView* chart : charts_)
        chart->setCursorX(cursor_.X());
}

std::uint32_t ChartModel::PlaceCursor(int k, double x)
{
    const std::size_t i = At(k);
    // Uses chart k's own x range, so a click maps to the record at that x in the window that chart
    // shows.
    const std::uint32_t frame = cursor_.Place(x, xLo_[i], xHi_[i]);
    ShowCursorX();
    return frame;
}

} // namespace th
