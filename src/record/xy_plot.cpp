/*
 * Turns stored frame records into X-Y points for a chosen pair of channels plus a colour channel,
 * then maps them to pixels for drawing and hit testing. Rebuild reads the records, either the
 * review window starting at the last position the charts reported or the whole run, and tells the
 * attached view. Project, Locate and Pick all go through PixelOf, which drops points outside
 * either axis range. ReviewRedrawn keeps the position current even while inactive, so activating
 * builds the window the charts already show.
 */
#include "record/xy_plot.h"

#include "base/number_format.h"
#include "frame/frame_layout.h"
#include "record/chart_text.h"
#include "record/frame_store.h"
#include "record/review_scroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace th {
namespace {

// The fixed axis and colour range of the AFR error channel, in percent.
constexpr XyRange kAfrErrorRange{-20.0f, 20.0f};
constexpr int kXyTickCount = 5;
constexpr int kAfrErrorDecimals = 0;

// Out-of-range channel numbers fall to the nearest valid one, so the last index means the AFR
// error.
int ValidXyChannel(int channel)
{
    return std::clamp(channel, 0, kXyChannelCount - 1);
}

} // namespace

XyPlot::XyPlot(const ChannelCatalogue& catalogue, const Converter& converter,
    const FrameStore& store, const Settings& settings)
    : catalogue_(catalogue)
    , converter_(converter)
    , store_(store)
    , samples_(settings)
{
    // Diverging matches the default colour axis, the AFR error.
    palette_ = XyPalette(XyColourScale::Diverging);
}

void XyPlot::SetActive(bool active)
{
    active_ = active;
    if (active_)
        Rebuild();
}

void XyPlot::SetAxes(const XyAxes& axes)
{
    // The palette follows the colour channel: only the AFR error has a sign that matters.
    axes_ = {ValidXyChannel(axes.x), ValidXyChannel(axes.y), ValidXyChannel(axes.colour)};
    palette_ = XyPalette(
        axes_.colour == kAfrErrorChannel ? XyColourScale::Diverging : XyColourScale::Sequential);
    Rebuild();
}

void XyPlot::SetInterval(XyInterval interval)
{
    interval_ = interval;
    Rebuild();
}

void XyPlot::Rebuild()
{
    // The record count is held to the store's capacity before any index is read.
    const std::uint32_t count = std::min(store_.RecordCount(), kStoreRecords);
    if (interval_ == XyInterval::WholeRun) {
        first_ = 0;
        last_ = count;
    } else {
        // A negative position counts as 0; when the window would pass the last record it is cut
        // short at count, and it is empty when the position is past it.
        first_ = std::min(static_cast<std::uint32_t>(std::max(position_, 0)), count);
        last_ = std::min(first_ + static_cast<std::uint32_t>(kReviewWindow), count);
    }
    // The run's mark at build time, compared later to skip rebuilds of an unchanged whole run.
    builtMark_ = RunMark();
    points_.clear();
    points_.reserve(last_ - first_);
    for (std::uint32_t i = first_; i < last_; ++i) {
        const std::uint8_t* record = store_.Record(i).data();
        points_.push_back(
            {Value(axes_.x, record), Value(axes_.y, record), Value(axes_.colour, record), i});
    }
    if (view_ != nullptr)
        view_->pointsChanged();
}

float XyPlot::Value(int channel, const std::uint8_t* record)
{
    if (channel != kAfrErrorChannel)
        return ChannelValue(catalogue_, converter_, channel, record);
    // Actual 13.2 over target 12.0 gives (1.1 - 1) * 100 = 10, ten percent lean.
    const VeSample s = samples_.read(record);
    // A zero, negative or NaN target yields NaN, which falls outside every axis range and takes
    // the middle shade.
    if (!(s.targetAfr > 0.0))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>((s.actualAfr / s.targetAfr - 1.0) * 100.0);
}

XyRange XyPlot::Range(int channel) const
{
    if (ValidXyChannel(channel) == kAfrErrorChannel)
        return kAfrErrorRange;
    const ChannelRecord& entry = catalogue_.Entry(channel);
    return {entry.scaleBottom, entry.scaleTop};
}

std::string XyPlot::ChannelName(int channel) const
{
    if (ValidXyChannel(channel) == kAfrErrorChannel)
        return "AFR error %";
    return std::string(TrimmedText(catalogue_.Entry(channel).longName.View()));
}

std::vector<XyTick> XyPlot::Ticks(int channel) const
{
    const XyRange r = Range(channel);
    const int decimals = ValidXyChannel(channel) == kAfrErrorChannel
        ? kAfrErrorDecimals
        : catalogue_.Entry(channel).chartDecimals;
    std::vector<XyTick> ticks;
    for (int k = 0; k < kXyTickCount; ++k) {
        // Fractions 0, 0.25, 0.5, 0.75 and 1; for the AFR error the labels read -20, -10, 0, 10,
        // 20.
        const double f = static_cast<double>(k) / (kXyTickCount - 1);
        char digits[32];
        const auto value = static_cast<float>(r.lo + (r.hi - r.lo) * f);
        const std::size_t n = FormatFixed(value, decimals, digits);
        ticks.push_back({f, std::string(digits, n)});
    }
    return ticks;
}

std::optional<std::array<double, 2>> XyPlot::PixelOf(const XyPoint& p, int width, int height) const
{
    const XyRange rx = Range(axes_.x);
    const XyRange ry = Range(axes_.y);
    // NaN coordinates fail every comparison and are dropped, as are points on an axis whose range
    // is empty or inverted.
    if (!(p.x >= rx.lo && p.x <= rx.hi && p.y >= ry.lo && p.y <= ry.hi) || !(rx.hi > rx.lo)
        || !(ry.hi > ry.lo))
        return std::nullopt;
    const double fx = (static_cast<double>(p.x) - rx.lo) / (static_cast<double>(rx.hi) - rx.lo);
    const double fy = (static_cast<double>(p.y) - ry.lo) / (static_cast<double>(ry.hi) - ry.lo);
    // Y is flipped so the range's high end lands on row 0; with width 101 and fx 0.5 the column is
    // 50.
    return std::array<double, 2>{fx * (width - 1), (1.0 - fy) * (height - 1)};
}

void XyPlot::Project(int width, int height, std::vector<XyPixel>& out) const
{
    out.clear();
    if (width < 1 || height < 1)
        return;
    const XyRange rc = Range(axes_.colour);
    for (const XyPoint& p : points_) {
        const auto at = PixelOf(p, width, height);
        if (!at)
            continue;
        out.push_back({static_cast<std::int32_t>(std::lround((*at)[0])),
            static_cast<std::int32_t>(std::lround((*at)[1])),
            static_cast<std::uint8_t>(XyShade(p.colour, rc.lo, rc.hi))});
    }
}

std::optional<std::array<double, 2>> XyPlot::Locate(
    std::uint32_t record, int width, int height) const
{
    // The points are the records first_ ... last_ - 1 in order.
    if (record < first_ || record - first_ >= points_.size())
        return std::nullopt;
    return PixelOf(points_[record - first_], width, height);
}

std::optional<std::uint32_t> XyPlot::Pick(
    double px, double py, int width, int height, double radius) const
{
    std::optional<std::uint32_t> best;
    // Starting at radius squared means nothing beyond radius is picked; no point within it gives
    // an empty result.
    double bestDistance = radius * radius;
    for (const XyPoint& p : points_) {
        const auto at = PixelOf(p, width, height);
        if (!at)
            continue;
        const double dx = (*at)[0] - px;
        const double dy = (*at)[1] - py;
        const double d = dx * dx + dy * dy;
        // Using <= lets a later point at the same distance win, matching the later point drawn on
        // top.
        if (d <= bestDistance) {
            bestDistance = d;
            best = p.record;
        }
    }
    return best;
}

void XyPlot::ReviewRedrawn(int chart, int, int position)
{
    // The four charts redraw one after another for one window: the first is enough.
    if (chart != 0)
        return;
    // The position is kept even while inactive so a later SetActive builds the window now on
    // screen.
    const bool moved = position != position_;
    position_ = position;
    if (!active_)
        return;
    // The whole run stays the same over a scroll; a run loaded or recorded since differs in
    // its count or its ends' times.
    if (interval_ == XyInterval::WholeRun && moved && RunMark() == builtMark_)
        return;
    Rebuild();
}

// The record count and the frame times of the first and last record; an empty store gives all
// zeros.
std::array<std::uint32_t, 3> XyPlot::RunMark() const
{
    const std::uint32_t count = std::min(store_.RecordCount(), kStoreRecords);
    if (count == 0)
        return {};
    const auto ms = [this](std::uint32_t i) {
        return ReadU32(store_.Record(i).data(), frame_byte::kFrameTime);
    };
    return {count, ms(0), ms(count - 1)};
}

} // namespace th
