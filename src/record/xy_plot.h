#pragma once

#include "frame/channel_catalogue.h"
#include "record/review_follower.h"
#include "record/xy_palette.h"
#include "tune/ve_sample.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace th {

class Converter;
class FrameStore;

// Beyond the catalogue's channels the X-Y view offers the air/fuel error: wideband over the
// target the frame reports, minus one, in percent (positive is leaner than the target).
inline constexpr int kAfrErrorChannel = kCatalogueSize;
inline constexpr int kXyChannelCount = kCatalogueSize + 1;

struct XyAxes {
    int x = channel::kEngineSpeed;
    int y = channel::kManifoldPressure;
    int colour = kAfrErrorChannel;
};

enum class XyInterval { Visible, WholeRun };

struct XyRange {
    float lo = 0.0f;
    float hi = 1.0f;
};

struct XyPoint {
    float x = 0.0f;
    float y = 0.0f;
    float colour = 0.0f;
    std::uint32_t record = 0;
};

// A point's place in a plot of given pixels, (0, 0) at the top left, and its palette shade.
struct XyPixel {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t shade = 0;
};

struct XyTick {
    double fraction = 0.0; // 0 at the range's low end, 1 at its high end
    std::string text;
};

// Told when the points change.
class XyView {
public:
    virtual ~XyView() = default;
    virtual void pointsChanged() = 0;
};

// The X-Y view's model: for the records the review charts show (or the whole run), any
// channel against any other, coloured by a third; projects the points into the view's pixels
// and picks the point under a click. Follows the review window only while active.
class XyPlot final : public ReviewFollower {
public:
    XyPlot(const ChannelCatalogue& catalogue, const Converter& converter, const FrameStore& store,
        const Settings& settings);
    XyPlot(const XyPlot&) = delete;
    XyPlot& operator=(const XyPlot&) = delete;

    void AttachView(XyView* view) { view_ = view; }
    // Inactive (its window hidden), it builds nothing; activating builds at once.
    void SetActive(bool active);
    [[nodiscard]] bool Active() const { return active_; }
    void SetAxes(const XyAxes& axes);
    [[nodiscard]] const XyAxes& Axes() const { return axes_; }
    void SetInterval(XyInterval interval);
    [[nodiscard]] XyInterval Interval() const { return interval_; }

    // From the store, records First() ... Last() - 1.
    void Rebuild();
    [[nodiscard]] const std::vector<XyPoint>& Points() const { return points_; }
    [[nodiscard]] std::uint32_t First() const { return first_; }
    [[nodiscard]] std::uint32_t Last() const { return last_; }

    [[nodiscard]] XyRange Range(int channel) const;
    [[nodiscard]] std::string ChannelName(int channel) const;
    // Five labels from the low end to the high end, with the channel's chart decimals.
    [[nodiscard]] std::vector<XyTick> Ticks(int channel) const;
    [[nodiscard]] const std::array<Rgb, kXyShades>& Palette() const { return palette_; }

    // Every point inside both ranges, in record order (the later drawn over the earlier).
    void Project(int width, int height, std::vector<XyPixel>& out) const;
    // Where record's point stands, when it is built and inside both ranges.
    [[nodiscard]] std::optional<std::array<double, 2>> Locate(
        std::uint32_t record, int width, int height) const;
    // The record of the point nearest (px, py) within radius pixels; of two as near, the one
    // drawn last.
    [[nodiscard]] std::optional<std::uint32_t> Pick(
        double px, double py, int width, int height, double radius) const;

    // ReviewFollower
    void ReviewRedrawn(int chart, int channel, int position) override;
    void ChartsCleared() override { }

private:
    [[nodiscard]] float Value(int channel, const std::uint8_t* record);
    [[nodiscard]] std::optional<std::array<double, 2>> PixelOf(
        const XyPoint& p, int width, int height) const;
    [[nodiscard]] std::array<std::uint32_t, 3> RunMark() const;

    const ChannelCatalogue& catalogue_;
    const Converter& converter_;
    const FrameStore& store_;
    VeSampleReader samples_;
    XyView* view_ = nullptr;
    bool active_ = false;
    XyAxes axes_;
    XyInterval interval_ = XyInterval::Visible;
    int position_ = 0;
    std::uint32_t first_ = 0;
    std::uint32_t last_ = 0;
    std::vector<XyPoint> points_;
    std::array<std::uint32_t, 3> builtMark_{};
    std::array<Rgb, kXyShades> palette_{};
};

} // namespace th
