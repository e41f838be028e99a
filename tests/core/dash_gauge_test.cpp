/*
 * Checks the dashboard's gauge faces: value texts and units, ranges, coloured scale bands,
 * range-end texts and the page visibility that GaugeSetup returns. DashRig holds settings, a
 * recording sound and a Dashboard built on them. Tests change settings or the frame's live values,
 * then call GaugeSetup where captions, ranges or bands must be rebuilt, and Show to push a frame
 * through GaugeUpdate. The parameterised suites cover one gauge value or one custom-gauge choice
 * per case, and the value suite names each case after its text.
 */
#include "dash/dashboard.h"
#include "dash/gauge_table.h"
#include "dash_fakes.h"

#include <gtest/gtest.h>

#include <string>

namespace th {
namespace {

struct DashRig {
    // Setup runs once here so the faces have their ranges and bands before any test looks at them;
    // the visibility it returns is dropped.
    DashRig() { (void)dash.GaugeSetup(); }
    void Show(OperatingMode mode = OperatingMode::Monitoring) { dash.GaugeUpdate(frame, mode); }
    // Copies the face's text into a string of its own, so it can be compared after later updates
    // change the face.
    std::string Text(int n) const { return std::string(dash.Face(n).text.View()); }

    Settings settings;
    dashtest::RecordingSound sound;
    Dashboard dash{settings, sound};
    DecodedFrame frame;
};

struct TextCase {
    const char* what;
    int gauge;
    // A pointer to one LiveValues member, so each case sets exactly that value and nothing else.
    float LiveValues::*field;
    float value;
    const char* text;
};

class GaugeTextTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(GaugeTextTest, ValueTextFollowsDecimalsAndUnit)
{
    const TextCase& c = GetParam();
    DashRig rig;
    rig.frame.live.*c.field = c.value;
    rig.Show();
    // Face numbers are 1-based: gauge 6 is boost, 1 engine speed and 11 the custom gauge.
    EXPECT_EQ(rig.Text(c.gauge), c.text);
    EXPECT_FLOAT_EQ(rig.dash.Face(c.gauge).value, c.value);
}

using L = LiveValues;
INSTANTIATE_TEST_SUITE_P(Gauges, GaugeTextTest,
    ::testing::Values(TextCase{"vacuum", 6, &L::boost, -3.2f, "-3.2in"},
        TextCase{"boostRoundsUp", 6, &L::boost, 7.45f, "7.5Psi"},
        TextCase{"boostZero", 6, &L::boost, 0.0f, "0.0Psi"},
        TextCase{"rpm", 1, &L::engineSpeed, 6275.0f, "6275"},
        TextCase{"rpmAtRest", 1, &L::engineSpeed, 0.0f, "000"},
        TextCase{"speedAtRest", 2, &L::vehicleSpeed, 0.0f, "000"},
        TextCase{"speedRounds", 2, &L::vehicleSpeed, 0.4f, "0"},
        TextCase{"o2", 3, &L::oxygen, 0.4567f, "0.457 v"},
        TextCase{"knock", 4, &L::knockRetard, 6.1f, "6.1deg"},
        TextCase{"spark", 5, &L::sparkAdvance, 22.25f, "22.3deg"},
        TextCase{"tps", 7, &L::throttle, 4.125f, "4.13V"},
        TextCase{"ipw", 8, &L::injectorPulseWidth, 3.456f, "3.46ms"},
        TextCase{"afr", 9, &L::widebandAfr, 14.7f, "14.70:1"},
        TextCase{"maf", 10, &L::massAirflow, 123.45f, "123.5G/S"},
        TextCase{"lv8", 11, &L::engineLoad, 87.0f, "87G/c"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(GaugeTable, ElevenGaugesWithTheirRangesAndCaptions)
{
    // defs is 0-based, so defs[5] is Gauge6 (boost, -25 to 35) and defs[8] is Gauge9 (wideband AFR
    // from 9).
    const auto defs = GaugeDefs();
    ASSERT_EQ(defs.size(), 11u);
    EXPECT_EQ(defs[0].objectName, "Gauge1");
    EXPECT_EQ(defs[10].objectName, "Gauge11");
    EXPECT_EQ(defs[5].min, -25.0f);
    EXPECT_EQ(defs[5].max, 35.0f);
    EXPECT_EQ(defs[8].min, 9.0f);
    EXPECT_EQ(defs[0].layout.value.fontSize, 18);
    // A 50 by 40 box at 100,100 puts the value text at 90,135 and the injector gauge's second text
    // at 80,150.
    const TextPoint p = PlaceText(defs[0].layout.value, 100.0f, 100.0f, 50.0f, 40.0f);
    EXPECT_FLOAT_EQ(p.x, 90.0f);
    EXPECT_FLOAT_EQ(p.y, 135.0f);
    const TextPoint duty = PlaceText(defs[7].layout.second, 100.0f, 100.0f, 50.0f, 40.0f);
    EXPECT_FLOAT_EQ(duty.x, 80.0f);
    EXPECT_FLOAT_EQ(duty.y, 150.0f);
}

TEST(GaugePanelTest, InjectorGaugeShowsDutyAndRedAboveTheEngineCycle)
{
    DashRig rig;
    rig.frame.live.injectorPulseWidth = 21.0f;
    rig.frame.live.injectorDuty = 52.25f;
    rig.frame.live.engineSpeed = 6000.0f;
    rig.frame.live.engineCycleTime = 20.0f;
    rig.Show();
    const GaugeFace& face = rig.dash.Face(8);
    // The red band runs from the engine cycle time, 20 ms at 6000 RPM, to 30, so a 21 ms pulse
    // sits inside it; duty 52.25 shows as "52.3%".
    EXPECT_EQ(face.text.View(), "21.00ms");
    EXPECT_EQ(face.text2.View(), "52.3%");
    ASSERT_EQ(face.Bands().size(), 1u);
    EXPECT_EQ(face.Bands()[0], (ScaleBand{20.0f, 30.0f, kBandRed}));

    rig.frame.live.engineCycleTime = 120.0f; // stopped engine: the band lies beyond the scale
    rig.Show();
    EXPECT_EQ(face.Bands()[0].start, 120.0f);
}

TEST(GaugePanelTest, O2GaugeInIntakeAirSetting)
{
    DashRig rig;
    // GaugeSetup is rerun after the setting changes, which rebuilds the caption and range; 95.25
    // intake air then shows as "95.3 deg" on a 0 to 160 scale.
    rig.settings.o2GaugeSetting = 1;
    (void)rig.dash.GaugeSetup();
    rig.frame.live.intakeAir = 95.25f;
    rig.frame.live.oxygen = 0.5f;
    rig.Show();
    const GaugeFace& face = rig.dash.Face(3);
    EXPECT_EQ(face.caption, "IAT");
    EXPECT_EQ(face.text.View(), "95.3 deg");
    EXPECT_EQ(face.min, 0.0f);
    EXPECT_EQ(face.max, 160.0f);

    rig.settings.o2GaugeSetting = 0;
    (void)rig.dash.GaugeSetup();
    rig.Show();
    EXPECT_EQ(face.caption, "O2v");
    EXPECT_EQ(face.max, 1.0f);
}

TEST(GaugePanelTest, BandsFollowRedLineAndKnockLevel)
{
    DashRig rig;
    const GaugeFace& rpm = rig.dash.Face(1);
    ASSERT_EQ(rpm.Bands().size(), 2u);
    // With the default red line of 5500, orange covers 500 RPM above it and red runs from there to
    // the 8000 top.
    EXPECT_EQ(rpm.Bands()[0], (ScaleBand{5500.0f, 6000.0f, kBandOrange}));
    EXPECT_EQ(rpm.Bands()[1], (ScaleBand{6000.0f, 8000.0f, kBandRed}));
    // A knock level of 0 gives a grey band from 0 to 1; a level of 6 gives a red band from 6 to 7.
    EXPECT_EQ(rig.dash.Face(4).Bands()[0], (ScaleBand{0.0f, 1.0f, kBandGrey}));

    rig.settings.knockWarningThreshold = 6.0f;
    (void)rig.dash.GaugeSetup();
    EXPECT_EQ(rig.dash.Face(4).Bands()[0], (ScaleBand{6.0f, 7.0f, kBandRed}));
}

TEST(GaugePanelTest, MafTopFollowsTheRange)
{
    DashRig rig;
    rig.settings.analog.mafRangeIndex = 2;
    // No GaugeSetup here: Show alone picks up the MAF range, giving a top of 768 for range index
    // 2.
    rig.Show();
    EXPECT_EQ(rig.dash.Face(10).max, 768.0f);
}

// The face is laid out to hold the widest texts the range gives.
TEST(GaugePanelTest, RangeEndTextsFollowTheSetup)
{
    DashRig rig;
    EXPECT_EQ(rig.dash.Face(6).textAtMin.View(), "-25.0in");
    EXPECT_EQ(rig.dash.Face(6).textAtMax.View(), "35.0Psi");
    EXPECT_EQ(rig.dash.Face(1).textAtMax.View(), "8000");
    // Only a face with a second text has a widest second text; gauge 9's is empty.
    EXPECT_EQ(rig.dash.Face(8).text2Widest.View(), "100.0%");
    EXPECT_EQ(rig.dash.Face(9).text2Widest.View(), "");
    rig.settings.o2GaugeSetting = 1;
    rig.settings.lv8Gauge = 1;
    rig.settings.analog.mafRangeIndex = 2;
    (void)rig.dash.GaugeSetup();
    // After the new setup the ends follow the new ranges: IAT tops at 160, MAF at 768, and the
    // coolant choice on gauge 11 starts at 25.
    EXPECT_EQ(rig.dash.Face(3).textAtMax.View(), "160.0 deg");
    EXPECT_EQ(rig.dash.Face(10).textAtMax.View(), "768.0G/S");
    EXPECT_EQ(rig.dash.Face(11).textAtMin.View(), "25Deg");
}

struct ChoiceCase {
    int choice;
    int spoolcraft;
    int mafRange;
    // The lv8Gauge value setup leaves behind, which differs from choice when that choice is not
    // allowed.
    int choiceAfterSetup;
    const char* caption;
    float min;
    float max;
    const char* text;
};

class CustomGaugeTest : public ::testing::TestWithParam<ChoiceCase> { };

TEST_P(CustomGaugeTest, ChoicePicksValueRangeAndCaption)
{
    const ChoiceCase& c = GetParam();
    DashRig rig;
    rig.settings.lv8Gauge = c.choice;
    rig.settings.debug.spoolcraft = c.spoolcraft;
    rig.settings.analog.mafRangeIndex = c.mafRange;
    rig.frame.live.engineLoad = 40.0f;
    rig.frame.live.coolant = 190.4f;
    rig.frame.live.blockLearn = 128.0f;
    rig.frame.live.integrator = 131.0f;
    rig.frame.tune.correction = -3.125f;
    // Setup may rewrite settings.lv8Gauge and returns which page items show; the correction items
    // show with spoolcraft set or MAF range 3.
    const PageVisibility shown = rig.dash.GaugeSetup();
    rig.Show();
    EXPECT_EQ(rig.settings.lv8Gauge, c.choiceAfterSetup);
    EXPECT_EQ(rig.dash.CheckedMenuItem(), c.choiceAfterSetup);
    const GaugeFace& face = rig.dash.Face(11);
    EXPECT_EQ(face.caption, c.caption);
    EXPECT_EQ(face.min, c.min);
    EXPECT_EQ(face.max, c.max);
    EXPECT_EQ(face.text.View(), c.text);
    EXPECT_EQ(shown.afrCorrectionItems, c.spoolcraft != 0 || c.mafRange == 3);
}

INSTANTIATE_TEST_SUITE_P(Choices, CustomGaugeTest,
    ::testing::Values(ChoiceCase{0, 0, 0, 0, "LV8", 0.0f, 255.0f, "40G/c"},
        ChoiceCase{1, 0, 0, 1, "Cool", 25.0f, 250.0f, "190Deg"},
        ChoiceCase{2, 0, 0, 2, "BLM", 96.0f, 160.0f, "128   "},
        ChoiceCase{3, 0, 0, 3, "Int", 96.0f, 160.0f, "131   "},
        ChoiceCase{4, 1, 0, 4, "AfC", -35.0f, 35.0f, "-3.1   "},
        ChoiceCase{4, 0, 3, 4, "AfC", -35.0f, 35.0f, "-3.1   "},
        // Without the correction channel the choice falls back to engine load.
        ChoiceCase{4, 0, 2, 0, "LV8", 0.0f, 255.0f, "40G/c"}));

TEST(GaugeSetupTest, VisibilityAndChartChannelsFollowTheVariant)
{
    DashRig rig;
    rig.settings.debug.qvr = true;
    rig.settings.debug.debugModeEnabled = true;
    rig.settings.analog.mafRangeIndex = 3;
    // With qvr, debug and MAF range 3 the page shows tune fields and 23 chart channels and
    // relabels the afterstart, ECM AFR and O2 fields.
    PageVisibility shown = rig.dash.GaugeSetup();
    EXPECT_TRUE(shown.tuneFields);
    EXPECT_EQ(shown.chartChannelCount, 23);
    EXPECT_TRUE(shown.afterstartShown);
    EXPECT_EQ(shown.afterstartCaption, "Ethanol");
    EXPECT_EQ(shown.ecmAfrCaption, "QV-R AFR");
    EXPECT_EQ(shown.o2ccCaption, "QV-R MAP");
    EXPECT_TRUE(shown.debugFields);

    rig.settings.analog.mafRangeIndex = 0;
    shown = rig.dash.GaugeSetup();
    // Range 0 hides the tune fields and afterstart and drops to 22 channels; spoolcraft brings
    // afterstart back under its own caption.
    EXPECT_FALSE(shown.tuneFields);
    EXPECT_FALSE(shown.afterstartShown);
    EXPECT_EQ(shown.chartChannelCount, 22);

    rig.settings.debug.spoolcraft = 1;
    shown = rig.dash.GaugeSetup();
    EXPECT_TRUE(shown.afterstartShown);
    EXPECT_EQ(shown.afterstartCaption, "AfterStart");
}

} // namespace
} // namespace th
