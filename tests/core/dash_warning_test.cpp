/*
 * Checks the knock warning, its sound and the two drag gestures that set the knock level and the
 * red line. Each test builds its own Settings, a RecordingSound and a Dashboard, feeds frames
 * through GaugeUpdate and steps the warning with Timer500ms. The sound calls, recorded in order,
 * show when the knock loop starts and stops. The gestures write their level straight into the
 * shared Settings and rebuild the bands of gauge 4 or gauge 1.
 */
#include "dash/dashboard.h"
#include "dash/warning_levels.h"
#include "dash_fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace th {
namespace {

using Calls = std::vector<std::string>;

struct KnockCase {
    const char* what;
    OperatingMode mode;
    float level;
    float retard;
    bool warning;
};

class KnockWarningTest : public ::testing::TestWithParam<KnockCase> { };

TEST_P(KnockWarningTest, WarnsOnlyStrictlyAboveTheLevelWhilePolling)
{
    const KnockCase& c = GetParam();
    Settings settings;
    settings.knockWarningThreshold = c.level;
    dashtest::RecordingSound sound;
    Dashboard dash(settings, sound);
    (void)dash.GaugeSetup();
    DecodedFrame frame;
    frame.live.knockRetard = c.retard;
    // A warning needs a retard strictly above a nonzero level while Recording or Monitoring; the
    // sound is checked after one Timer500ms step.
    dash.GaugeUpdate(frame, c.mode);
    dash.Timer500ms();
    EXPECT_EQ(dash.Face(4).background == FaceBackground::Red, c.warning);
    EXPECT_EQ(sound.calls, c.warning ? Calls{"start"} : Calls{});
}

INSTANTIATE_TEST_SUITE_P(Cases, KnockWarningTest,
    ::testing::Values(KnockCase{"atLevel", OperatingMode::Recording, 6.0f, 6.0f, false},
        KnockCase{"aboveWhileRecording", OperatingMode::Recording, 6.0f, 6.1f, true},
        KnockCase{"aboveWhileMonitoring", OperatingMode::Monitoring, 6.0f, 6.1f, true},
        KnockCase{"aboveInReview", OperatingMode::Review, 6.0f, 6.1f, false},
        KnockCase{"aboveWhileIdle", OperatingMode::Idle, 6.0f, 6.1f, false},
        KnockCase{"levelZeroIsOff", OperatingMode::Recording, 0.0f, 12.0f, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(KnockSoundTest, KeepsSoundingWhileWarnedAndStopsThreeStepsAfter)
{
    Settings settings;
    settings.knockWarningThreshold = 6.0f;
    dashtest::RecordingSound sound;
    Dashboard dash(settings, sound);
    DecodedFrame knocking;
    knocking.live.knockRetard = 8.0f;
    dash.GaugeUpdate(knocking, OperatingMode::Monitoring);
    dash.Timer500ms();
    dash.GaugeUpdate(knocking, OperatingMode::Monitoring); // warned again: the count starts over
    dash.Timer500ms();
    // After the second warning and one step the counter reads 2.
    EXPECT_EQ(dash.Knock().Counter(), 2);
    const DecodedFrame quiet;
    dash.GaugeUpdate(quiet, OperatingMode::Monitoring);
    // The face returns to ButtonFace at once on a quiet frame, while the sound runs on the
    // counter.
    EXPECT_EQ(dash.Face(4).background, FaceBackground::ButtonFace);
    dash.Timer500ms();
    dash.Timer500ms();
    EXPECT_EQ(sound.calls, Calls{"start"});
    // Still sounding two steps after the quiet frame; stopped after four.
    dash.Timer500ms();
    dash.Timer500ms();
    EXPECT_EQ(sound.calls, (Calls{"start", "stop"}));
}

struct LevelCase {
    double pointer;
    float level;
};

class KnockGestureTest : public ::testing::TestWithParam<LevelCase> { };

TEST_P(KnockGestureTest, RightDragSetsHalfDegreeLevelAndConfirms)
{
    const LevelCase& c = GetParam();
    Settings settings;
    dashtest::RecordingSound sound;
    Dashboard dash(settings, sound);
    // The pointer is floored to a half degree and held between 0 and 24: 3.74 gives 3.5, 0.4 gives
    // 0, 30.7 gives 24 and -1 gives 0.
    dash.Gauge4MouseMoveInMeter(c.pointer, true);
    EXPECT_EQ(settings.knockWarningThreshold, c.level);
    const ScaleBand band = dash.Face(4).Bands()[0];
    // A level above 0 makes the band red; at 0 it stays grey.
    EXPECT_EQ(band.color, c.level > 0.0f ? kBandRed : kBandGrey);
    EXPECT_EQ(band.start, c.level);
    // The gesture sets the counter to 1; the next step starts the loop and the one after stops it,
    // so every new level is confirmed by a short sound, even a level of 0.
    EXPECT_EQ(dash.Knock().Counter(), 1);
    dash.Timer500ms();
    dash.Timer500ms();
    EXPECT_EQ(sound.calls, (Calls{"start", "stop"}));
}

INSTANTIATE_TEST_SUITE_P(Levels, KnockGestureTest,
    ::testing::Values(LevelCase{30.7, 24.0f}, LevelCase{3.74, 3.5f}, LevelCase{3.5, 3.5f},
        LevelCase{0.4, 0.0f}, LevelCase{-1.0, 0.0f}));

TEST(KnockGesture, NeedsTheRightButton)
{
    Settings settings;
    settings.knockWarningThreshold = 6.0f;
    dashtest::RecordingSound sound;
    Dashboard dash(settings, sound);
    // With the button flag false the move changes neither the level nor the counter.
    dash.Gauge4MouseMoveInMeter(12.0, false);
    EXPECT_EQ(settings.knockWarningThreshold, 6.0f);
    EXPECT_EQ(dash.Knock().Counter(), 0);
}

TEST(RedLineLevels, RoundUpToTheNextHundred)
{
    // Rounds up to a multiple of 100 and caps at 8000: 5400.5 gives 5500, 9000 gives 8000.
    EXPECT_EQ(RedLineFromPointer(5432.0), 5500.0f);
    EXPECT_EQ(RedLineFromPointer(5400.0), 5400.0f);
    EXPECT_EQ(RedLineFromPointer(5400.5), 5500.0f);
    EXPECT_EQ(RedLineFromPointer(9000.0), 8000.0f);
}

TEST(RedLineGesture, LabelShowsAndFollowsTheDragAndHidesOnRelease)
{
    Settings settings;
    dashtest::RecordingSound sound;
    Dashboard dash(settings, sound);
    EXPECT_FALSE(dash.RpmWarningLabel().visible);
    dash.Gauge1MouseDown(MouseButton::Left);
    EXPECT_FALSE(dash.RpmWarningLabel().visible);
    // Only the right button shows the label, with the current red line.
    dash.Gauge1MouseDown(MouseButton::Right);
    EXPECT_TRUE(dash.RpmWarningLabel().visible);
    EXPECT_EQ(dash.RpmWarningLabel().text.View(), "RedLine = 5500");

    // 6012 rounds up to 6100; orange follows it for 500 RPM, and red runs from 6600 to the 8000
    // top.
    dash.Gauge1MouseMoveInMeter(6012.0, true);
    EXPECT_EQ(settings.rpmWarningThreshold, 6100.0f);
    EXPECT_EQ(dash.RpmWarningLabel().text.View(), "RedLine = 6100");
    EXPECT_EQ(dash.Face(1).Bands()[0], (ScaleBand{6100.0f, 6600.0f, kBandOrange}));
    EXPECT_EQ(dash.Face(1).Bands()[1], (ScaleBand{6600.0f, 8000.0f, kBandRed}));

    dash.Gauge1MouseMoveInMeter(5432.0, true);
    EXPECT_EQ(settings.rpmWarningThreshold, 5500.0f);
    // Releasing hides the label, and the red line gesture makes no sound.
    dash.Gauge1MouseUp(MouseButton::Left);
    EXPECT_FALSE(dash.RpmWarningLabel().visible);
    EXPECT_TRUE(sound.calls.empty());
}

TEST(CustomGaugeMenu, ClickChangesTheChoiceAndRedrawsAtOnce)
{
    Settings settings;
    dashtest::RecordingSound sound;
    Dashboard dash(settings, sound);
    EXPECT_FALSE(dash.Gauge11MouseDown(MouseButton::Left));
    // Only a right press returns true.
    EXPECT_TRUE(dash.Gauge11MouseDown(MouseButton::Right));
    DecodedFrame frame;
    frame.live.coolant = 180.0f;
    (void)dash.LV8GaugeClick(1, frame, OperatingMode::Review);
    EXPECT_EQ(settings.lv8Gauge, 1);
    EXPECT_EQ(dash.CheckedMenuItem(), 1);
    EXPECT_EQ(dash.Face(11).caption, "Cool");
    EXPECT_EQ(dash.Face(11).text.View(), "180Deg");
    EXPECT_EQ(dash.Face(11).min, 25.0f);

    // The hidden correction item cannot be chosen without its channel.
    (void)dash.LV8GaugeClick(4, frame, OperatingMode::Review);
    // Choice 4 without spoolcraft or MAF range 3 falls back to 0.
    EXPECT_EQ(settings.lv8Gauge, 0);
    EXPECT_EQ(dash.Face(11).caption, "LV8");
}

} // namespace
} // namespace th
