/*
 * Pins down how analogue-input settings become the bytes and codes derived from them: reference
 * voltage, offsets, smoothing, MAF scale tops, and the sensor pick lists with their custom item.
 * It then checks that ApplyAnalogSetup rewrites several catalogue entries from the settings:
 * inputs 4 and 5, the intake-air channel, and the AFR, boost and MAF scales. Custom names are cut
 * to their fixed field widths, and running the set-up again on the same catalogue replaces what
 * the earlier run wrote.
 */
#include "frame/analog_derived.h"
#include "frame/analog_setup.h"
#include "frame/channel_catalogue.h"
#include "frame/conversion_id.h"
#include "frame/sensor_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace th {
namespace {

TEST(FrameAnalogTest, ReferenceValues)
{
    struct Case {
        float volts;
        float limited;
        int byte;
    };
    const Case cases[] = {{4.95f, 4.95f, 102}, {5.24f, 5.24f, 250}, {4.76f, 4.76f, 5},
        {5.0f, 5.0f, 128}, {6.0f, 5.24f, 250}, {4.0f, 4.76f, 5}};
    for (const Case& c : cases) {
        AnalogConfig config;
        config.ecmReferenceVoltage = c.volts;
        const AnalogDerived derived = DeriveAnalog(config);
        EXPECT_EQ(derived.referenceVoltage, c.limited) << c.volts;
        EXPECT_EQ(derived.referenceByte, c.byte) << c.volts;
        EXPECT_EQ(derived.referenceScale, ReferenceScale(c.limited)) << c.volts;
    }
    EXPECT_NEAR(ReferenceScale(4.95f), 0.99f, 1e-7f);
    EXPECT_EQ(ReferenceScale(5.0f), 1.0f);
}

// Offsets of -0.5 and +0.5 V map to 1 and 255, with 0 V at 128. Values outside that span, such as
// 0.6 and -0.51, fall back to the middle 128 instead of being clamped. Smoothing choices 0 to 3
// give codes 0, 100, 50 and 25, and the out-of-range choice 7 gives 0.
TEST(FrameAnalogTest, OffsetBytesAndSmoothingCodes)
{
    AnalogConfig config;
    config.offsetVolts = {-0.5f, 0.5f, 0.0f, 0.6f, -0.51f};
    config.smoothing = {0, 1, 2, 3, 7};
    const AnalogDerived derived = DeriveAnalog(config);
    EXPECT_EQ(derived.offsetBytes, (std::array<std::uint8_t, 5>{1, 255, 128, 128, 128}));
    EXPECT_EQ(derived.smoothingCodes, (std::array<std::uint8_t, 5>{0, 100, 50, 25, 0}));
}

// Range indices 0 to 2 give 256, 512 and 768. Index 3 shares 768, while 4 and -1 fall back to 256.
TEST(FrameAnalogTest, MafScaleTopByRange)
{
    const int tops[] = {256, 512, 768, 768, 256};
    for (int range = 0; range < 5; ++range) {
        EXPECT_EQ(MafScaleTop(range), tops[range]) << range;
    }
    EXPECT_EQ(MafScaleTop(-1), 256);
}

// A default config gives 11, 7, 2, 9 and 9 items for the five inputs, and index 5 has no fixed
// list at all. Items are compared byte for byte, so the trailing space in input 0's item 9 is part
// of that item.
TEST(FrameAnalogTest, SensorListsHoldTheExactItems)
{
    const AnalogConfig config;
    const std::size_t sizes[] = {11, 7, 2, 9, 9};
    for (int input = 0; input < kAnalogInputCount; ++input) {
        EXPECT_EQ(SensorListItems(input, config).size(), sizes[input]) << input;
    }
    EXPECT_EQ(SensorListLabel(2), "EGT type");
    EXPECT_EQ(FixedSensorItems(0)[9], "F.A.S.T. ");
    EXPECT_EQ(FixedSensorItems(1)[4], "Use IAT data");
    EXPECT_EQ(FixedSensorItems(2)[0], "Old style EGT Adapter");
    EXPECT_EQ(FixedSensorItems(2)[1], "\"EGT\" brand adapter");
    EXPECT_EQ(SensorListItems(3, config)[8], "Pressure4");
    EXPECT_EQ(SensorListItems(4, config)[8], "Pressure5");
    EXPECT_EQ(FixedSensorItems(4)[7], "AirX Pro BoostDC");
    EXPECT_EQ(SmoothingItems().size(), 4u);
    EXPECT_EQ(SmoothingItems()[3], "Heavy");
    EXPECT_EQ(MafRangeItems()[3], "768 Grams Per Sec (R-7 Synthetic Airflow) *ENABLE TUNE PAGE*");
    EXPECT_TRUE(FixedSensorItems(5).empty());
}

// Refreshing twice, once before and once after the custom name is set, must leave a single custom
// item at index 8 carrying the latest name. The fixed items before it stay untouched and the list
// stays 9 long.
TEST(FrameAnalogTest, CustomItemExistsOnceAfterRepeatedSetUps)
{
    AnalogConfig config;
    std::vector<std::string> items = SensorListItems(3, config);
    RefreshCustomItem(items, 3, config);
    config.custom[0].name = "Fuel Press";
    RefreshCustomItem(items, 3, config);
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[7], "AirX Pro BoostDC");
    EXPECT_EQ(items[8], "Fuel Press");
}

// One sensor type, the catalogue values it must produce for input 4, and the names input 5 must
// get. Each expected name includes its padding to 14, 4 or 30 characters.
struct InputCase {
    int type;
    std::uint8_t id;
    float bottom, top;
    int chartDecimals, displayDecimals;
    std::string_view shortName4, tag4, longName4, shortName5, tag5;
};

TEST(FrameAnalogTest, SetUpRewritesTheFreeInputEntries)
{
    // clang-format off
    const InputCase cases[] = {
        {0, conversion::kInputVolts, 0, 5, 2, 2,
         "Volts (4)     ", "V(4)", "Voltage input to In4          ", "Volts (5)     ", "V(5)"},
        {1, conversion::kExhaustTemp, 0, 1800, 0, 0,
         "Exhaust Tmp(4)", "EGT4", "Exhaust Gas Temperature (In 4)", "Exhaust Tmp(5)", "EGT5"},
        {2, conversion::kAirTempSensor, 0, 250, 0, 1,
         "IAT Temp(4)   ", "ATS4", "Air Temperature (In 4)        ", "IAT Temp(5)   ", "ATS5"},
        {3, conversion::kPressureA, 0, 100, 0, 1,
         "Pressure  (4) ", "Psi4", "Pressure (In 4)               ", "Pressure   (5)", "Psi5"},
        {4, conversion::kPressureB, 0, 100, 0, 1,
         "Pressure  (4) ", "Psi4", "Pressure (In 4)               ", "Pressure   (5)", "Psi5"},
        {5, conversion::kCorrectionFactor, -25, 25, 0, 1,
         "AirXPro CF%(4)", "CF% ", "Correction Fctr% (In 4)       ", "AirXPro CF%(5)", "CF% "},
        {6, conversion::kTranslatorVe, 0, 128, 0, 1,
         "AirXPro VE (4)", "VE% ", "AirX Pro VE% (In 4)           ", "AirXPro VE (5)", "VE% "},
        {7, conversion::kBoostDuty, 0, 100, 0, 1,
         "AirXPro BD%(4)", "BD% ", "AirX Pro BoostDC%(In 4)       ", "AirXPro BD%(5)", "BD% "},
        {8, conversion::kCustom4, 0, 150, 0, 1,
         "Pressure4     ", "PR4 ", "Analog Input 4 Pressure Sensor", "Pressure5     ", "PR5 "},
        {42, conversion::kInputVolts, 0, 5, 2, 2,
         "Volts (4)     ", "V(4)", "Voltage input to In4          ", "Volts (5)     ", "V(5)"},
    };
    // clang-format on
    for (const InputCase& c : cases) {
        // Fresh settings and a fresh catalogue per case keep one type's rewrite from leaking into
        // the next. Type 42, outside the list, must fall back to the volts set-up of type 0.
        Settings settings;
        settings.analog.sensorType[3] = c.type;
        settings.analog.sensorType[4] = c.type;
        ChannelCatalogue catalogue;
        ApplyAnalogSetup(catalogue, settings);
        const ChannelRecord& in4 = catalogue.Entry(channel::kInput4);
        const ChannelRecord& in5 = catalogue.Entry(channel::kInput5);
        EXPECT_EQ(in4.conversionId, c.id) << c.type;
        // Input 5 shares input 4's conversion id for every type except 8, whose custom entry has
        // an id of its own.
        EXPECT_EQ(in5.conversionId, c.type == 8 ? conversion::kCustom5 : c.id) << c.type;
        EXPECT_EQ(in4.scaleBottom, c.bottom) << c.type;
        EXPECT_EQ(in4.scaleTop, c.top) << c.type;
        EXPECT_EQ(in5.scaleTop, c.top) << c.type;
        EXPECT_EQ(in4.chartDecimals, c.chartDecimals) << c.type;
        EXPECT_EQ(in4.displayDecimals, c.displayDecimals) << c.type;
        EXPECT_EQ(in4.shortName.View(), c.shortName4) << c.type;
        EXPECT_EQ(in4.tag.View(), c.tag4) << c.type;
        EXPECT_EQ(in4.longName.View(), c.longName4) << c.type;
        EXPECT_EQ(in5.shortName.View(), c.shortName5) << c.type;
        EXPECT_EQ(in5.tag.View(), c.tag5) << c.type;
    }
}

// Custom names longer than their fields are cut to 14, 4 and 30 bytes, and the graph limits become
// the scale. Input 5's name has a two-byte degree sign whose first byte is the 14th, so a plain
// 14-byte cut would keep half of it. The expected text drops the whole sign and pads with a space
// instead, and the long name's C string must end right after its 30 bytes.
TEST(FrameAnalogTest, CustomNamesAreCutToTheFields)
{
    Settings settings;
    settings.analog.sensorType[3] = kCustomSensorType;
    settings.analog.custom[0].name = "Oil Pressure Sensor";
    settings.analog.custom[0].tag = "OILP1";
    settings.analog.custom[0].longName = "Engine Oil Pressure Sender On Analog Four";
    settings.analog.custom[0].graphMin = -10.0f;
    settings.analog.custom[0].graphMax = 90.0f;
    settings.analog.sensorType[4] = kCustomSensorType;
    settings.analog.custom[1].name = "Temperature: \xC2\xB0"
                                     "F"; // the sign straddles the cut
    ChannelCatalogue catalogue;
    ApplyAnalogSetup(catalogue, settings);
    const ChannelRecord& in4 = catalogue.Entry(channel::kInput4);
    EXPECT_EQ(in4.shortName.View(), "Oil Pressure S");
    EXPECT_EQ(in4.tag.View(), "OILP");
    EXPECT_EQ(in4.longName.View(), "Engine Oil Pressure Sender On ");
    EXPECT_EQ(in4.scaleBottom, -10.0f);
    EXPECT_EQ(in4.scaleTop, 90.0f);
    EXPECT_EQ(catalogue.Entry(channel::kInput5).shortName.View(), "Temperature:  ");
    EXPECT_EQ(in4.longName.CStr()[kLongNameLength], '\0');
}

// With WOT spark on, the intake-air channel is relabelled and rescaled to 15 to 32, and the AFR
// and boost chart limits and the range-3 MAF top of 768 are copied in. The second run on the same
// catalogue turns WOT spark off and picks range 1. Reading through the reference taken earlier
// shows the entry is rewritten in place, back to intake-air names, -20 to 200 and a MAF top of
// 512.
TEST(FrameAnalogTest, SetUpOfWotSparkChartScalesAndMafTop)
{
    Settings settings;
    settings.analog.wotSpark = true;
    settings.analog.mafRangeIndex = 3;
    settings.afrChartMin = 9.0f;
    settings.afrChartMax = 19.0f;
    settings.boostChartMin = -30.0f;
    settings.boostChartMax = 40.0f;
    ChannelCatalogue catalogue;
    ApplyAnalogSetup(catalogue, settings);
    const ChannelRecord& air = catalogue.Entry(channel::kIntakeAir);
    EXPECT_EQ(air.conversionId, conversion::kWotSpark);
    EXPECT_EQ(air.shortName.View(), "WOT Spark Cmd ");
    EXPECT_EQ(air.tag.View(), "Deg ");
    EXPECT_EQ(air.longName.View(), "Commanded WOT Spark Advance   ");
    EXPECT_EQ(air.scaleBottom, 15.0f);
    EXPECT_EQ(air.scaleTop, 32.0f);
    EXPECT_EQ(AirTempLabels(true).caption, "Spk Cmnd");
    EXPECT_EQ(AirTempLabels(true).unit, "Deg");
    EXPECT_EQ(catalogue.Entry(channel::kWidebandAfr).scaleBottom, 9.0f);
    EXPECT_EQ(catalogue.Entry(channel::kWidebandAfr).scaleTop, 19.0f);
    EXPECT_EQ(catalogue.Entry(channel::kBoost).scaleBottom, -30.0f);
    EXPECT_EQ(catalogue.Entry(channel::kBoost).scaleTop, 40.0f);
    EXPECT_EQ(catalogue.Entry(channel::kMassAirflow).scaleTop, 768.0f);

    settings.analog.wotSpark = false;
    settings.analog.mafRangeIndex = 1;
    ApplyAnalogSetup(catalogue, settings);
    EXPECT_EQ(air.conversionId, conversion::kIntakeAir);
    EXPECT_EQ(air.shortName.View(), "IAT           ");
    EXPECT_EQ(air.tag.View(), "IAT ");
    EXPECT_EQ(air.longName.View(), "Intake Air Temperature        ");
    EXPECT_EQ(air.scaleBottom, -20.0f);
    EXPECT_EQ(air.scaleTop, 200.0f);
    EXPECT_EQ(AirTempLabels(false).caption, "Intake Air");
    EXPECT_EQ(AirTempLabels(false).unit, "DegF");
    EXPECT_EQ(catalogue.Entry(channel::kMassAirflow).scaleTop, 512.0f);
}

} // namespace
} // namespace th
