// The X-Y view's model: the points of the visible records (or the whole run), their colour
// shades, their place in the view's pixels and the point a click picks.
#include "frame/channel_catalogue.h"
#include "frame/converter.h"
#include "record/chart_model.h"
#include "record/frame_ring.h"
#include "record/frame_store.h"
#include "record/xy_plot.h"
#include "record_test_fakes.h"
#include "settings/settings.h"
#include "ve_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace th {
namespace {

using recordtest::kIntegratorByte;
using recordtest::kIntegratorChannel;
using recordtest::kLv8Byte;
using recordtest::kLv8Channel;

constexpr int kBlmChannel = 20; // raw byte 49, scale 96 ... 160
constexpr std::size_t kBlmByte = 49;

// Record i reads lv8[i] on LV8 (scale 0 ... 256), integrator[i] on the integrator and BLM
// (scale 96 ... 160): in a plot of 257 x 65 pixels LV8 v stands at x v, integrator w at y 160 - w.
struct XyRecord {
    int lv8;
    int integrator;
    int blm;
};

class XyTest : public ::testing::Test {
protected:
    void Fill(const std::vector<XyRecord>& records)
    {
        for (std::uint32_t i = 0; i < records.size(); ++i) {
            auto r = store.Record(i);
            r[kLv8Byte] = static_cast<std::uint8_t>(records[i].lv8);
            r[kIntegratorByte] = static_cast<std::uint8_t>(records[i].integrator);
            r[kBlmByte] = static_cast<std::uint8_t>(records[i].blm);
        }
        store.SetRecordCount(static_cast<std::uint32_t>(records.size()));
    }

    Settings settings;
    ChannelCatalogue catalogue;
    Converter converter{settings};
    FrameStore store;
    XyPlot plot{catalogue, converter, store, settings};
};

TEST_F(XyTest, ShadesRunFromTheLowEndToTheHighEnd)
{
    struct Row {
        float value;
        int shade;
    };
    const Row rows[] = {{96, 0}, {160, 63}, {128, 32}, {80, 0}, {200, 63}, {NAN, 32}, {112, 16}};
    for (const Row& row : rows)
        EXPECT_EQ(XyShade(row.value, 96, 160), row.shade) << row.value;
    EXPECT_EQ(XyShade(5, 3, 3), 32); // an empty range

    const auto diverging = XyPalette(XyColourScale::Diverging);
    EXPECT_GT(diverging[0].blue, diverging[0].red); // rich: blue
    EXPECT_GT(diverging[63].red, diverging[63].blue); // lean: red
    EXPECT_EQ(diverging[0], (Rgb{50, 110, 255}));
    EXPECT_NE(XyPalette(XyColourScale::Sequential)[0], diverging[0]);
}

TEST_F(XyTest, PointsAreProjectedIntoThePixelsAndPicked)
{
    Fill({{0, 160, 96}, {255, 96, 160}, {100, 130, 128}, {100, 130, 112}, {10, 90, 128},
        {50, 150, 100}});
    plot.SetAxes({kLv8Channel, kIntegratorChannel, kBlmChannel});
    plot.SetInterval(XyInterval::WholeRun);
    plot.SetActive(true);
    ASSERT_EQ(plot.Points().size(), 6u);

    std::vector<XyPixel> pixels;
    plot.Project(257, 65, pixels);
    // Record 4 lies below the integrator's scale: neither drawn nor picked.
    ASSERT_EQ(pixels.size(), 5u);
    const XyPixel expected[]
        = {{0, 0, 0}, {255, 64, 63}, {100, 30, 32}, {100, 30, 16}, {50, 10, 4}};
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        EXPECT_EQ(pixels[k].x, expected[k].x) << k;
        EXPECT_EQ(pixels[k].y, expected[k].y) << k;
        EXPECT_EQ(pixels[k].shade, expected[k].shade) << k;
    }

    EXPECT_EQ(plot.Locate(5, 257, 65), (std::array<double, 2>{50, 10}));
    EXPECT_EQ(plot.Locate(4, 257, 65), std::nullopt);
    EXPECT_EQ(plot.Locate(6, 257, 65), std::nullopt); // past the run

    struct Click {
        double x, y, radius;
        std::optional<std::uint32_t> record;
    };
    const Click clicks[] = {
        {1, 1, 4, 0}, // near the corner point
        {100, 31, 4, 3}, // two points on one pixel: the one drawn last
        {53, 10, 4, 5}, {53, 10, 2, std::nullopt}, // too far for a small radius
        {10, 70, 6, std::nullopt}, // where record 4 would be, off the scale
    };
    for (const Click& c : clicks)
        EXPECT_EQ(plot.Pick(c.x, c.y, 257, 65, c.radius), c.record) << c.x << ", " << c.y;
}

TEST_F(XyTest, VisibleIntervalFollowsTheReviewWindowWhileActive)
{
    std::vector<XyRecord> records(1000, {10, 120, 120});
    Fill(records);
    FrameRing ring;
    ChartModel charts({catalogue, converter, ring, store});
    charts.AddFollower(plot);
    charts.ShowScrollBar(1000 - kReviewWindow);
    charts.Scroll1Change(300, OperatingMode::Review);
    EXPECT_TRUE(plot.Points().empty()); // hidden: nothing built

    plot.SetActive(true);
    EXPECT_EQ(plot.First(), 300u);
    EXPECT_EQ(plot.Last(), 700u);
    EXPECT_EQ(plot.Points().front().record, 300u);
    charts.Scroll1Change(600, OperatingMode::Review);
    EXPECT_EQ(plot.First(), 600u);
    EXPECT_EQ(plot.Points().size(), 400u);

    plot.SetInterval(XyInterval::WholeRun);
    EXPECT_EQ(plot.Points().size(), 1000u);
    store.SetRecordCount(900); // another run, and a scroll: built again
    charts.Scroll1Change(100, OperatingMode::Review);
    EXPECT_EQ(plot.Last(), 900u);
}

TEST_F(XyTest, DefaultColoursByTheAirFuelErrorAgainstTheFramesTarget)
{
    std::vector<std::uint8_t> records;
    vetest::AppendRecord(records, {.ms = 0, .afr = 12.8 * 1.1}); // 10 % lean of 12.8
    vetest::AppendRecord(records, {.ms = 50, .afr = 12.8 * 0.95});
    vetest::AppendRecord(records, {.ms = 100, .afr = 14.0, .targetRaw = 117}); // 14.0 to 14.0
    std::copy(records.begin(), records.end(), store.Bytes().begin());
    store.SetRecordCount(3);
    EXPECT_EQ(plot.Axes().x, channel::kEngineSpeed);
    EXPECT_EQ(plot.Axes().y, channel::kManifoldPressure);
    EXPECT_EQ(plot.Axes().colour, kAfrErrorChannel);
    EXPECT_EQ(plot.ChannelName(kAfrErrorChannel), "AFR error %");
    EXPECT_EQ(plot.ChannelName(channel::kEngineSpeed), "Engine Speed");
    plot.SetInterval(XyInterval::WholeRun);
    plot.SetActive(true);
    ASSERT_EQ(plot.Points().size(), 3u);
    EXPECT_NEAR(plot.Points()[0].colour, 10.0, 0.1);
    EXPECT_NEAR(plot.Points()[1].colour, -5.0, 0.1);
    EXPECT_NEAR(plot.Points()[2].colour, 0.0, 0.1);
    EXPECT_NEAR(plot.Points()[0].y, 50.0, 0.1); // MAP in kPa
    const auto ticks = plot.Ticks(kAfrErrorChannel);
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_EQ(ticks.front().text, "-20");
    EXPECT_EQ(ticks[2].text, "0");
    EXPECT_EQ(ticks.back().text, "20");
}

TEST_F(XyTest, APickedRecordBecomesTheReviewCursorsFrame)
{
    std::vector<XyRecord> records(1000, {10, 120, 120});
    Fill(records);
    FrameRing ring;
    ChartModel charts({catalogue, converter, ring, store});
    charts.ShowScrollBar(1000 - kReviewWindow);
    charts.Scroll1Change(0, OperatingMode::Review);
    EXPECT_EQ(charts.CursorToRecord(150, OperatingMode::Review, 1000), 150u);
    EXPECT_EQ(charts.ViewPosition(), 0); // in view: no scroll
    EXPECT_TRUE(charts.Cursor().Enabled());
    EXPECT_EQ(charts.Cursor().X(), 150.0);
    EXPECT_EQ(charts.CursorToRecord(700, OperatingMode::Review, 1000), 700u);
    EXPECT_EQ(charts.ViewPosition(), 500); // centred
    EXPECT_EQ(charts.CursorToRecord(990, OperatingMode::Review, 1000), 990u);
    EXPECT_EQ(charts.ViewPosition(), 600); // as far as the scroll bar goes
    EXPECT_EQ(charts.Cursor().ReviewIndex(), 990u);
    EXPECT_EQ(charts.CursorToRecord(1000, OperatingMode::Review, 1000), std::nullopt);
    EXPECT_EQ(charts.CursorToRecord(10, OperatingMode::Monitoring, 1000), std::nullopt);
    EXPECT_EQ(charts.Cursor().ReviewIndex(), 990u);
}

} // namespace
} // namespace th
