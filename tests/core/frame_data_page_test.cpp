/*
 * Covers the number formatting used for on-screen values and the data page built from a decoded
 * frame. The fixture turns settings and a raw frame into a page in three steps: catalogue set-up,
 * decoding and page update. It reruns all three on every read, so a test may change the frame or
 * settings between reads and see the effect. The tests check field names and order, formats, units
 * that follow sign or settings, visibility rules and the highlighted learn cell.
 */
#include "base/number_format.h"
#include "frame/analog_setup.h"
#include "frame/data_page.h"
#include "frame/frame_decoder.h"
#include "frame/frame_layout.h"
#include "frame/sensor_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace th {
namespace {

// FormatFixed writes into the buffer and returns how many characters it wrote, and that count
// bounds the string built here.
std::string Fixed(float value, int decimals)
{
    std::array<char, 64> out{};
    return {out.data(), FormatFixed(value, decimals, out)};
}

// Rounding works on the shortest decimal form of the float, so 7.45f, stored just below 7.45,
// still shows 7.5. Halves go away from zero: 0.125 gives 0.13, 0.5 gives 1 and -0.05 gives -0.1. A
// rounded negative zero loses its sign (-0.04 shows 0.0), 12 decimals are held to 9, and 123456789
// prints as the nearest float, 123456792.
TEST(FrameNumberFormatTest, FixedDecimalsRoundOnTheShortestDecimalForm)
{
    struct Case {
        float value;
        int decimals;
        std::string_view text;
    };
    const Case cases[] = {{7.45f, 1, "7.5"}, {7.44f, 1, "7.4"}, {-3.2f, 1, "-3.2"},
        {-0.04f, 1, "0.0"}, {-0.05f, 1, "-0.1"}, {2.3450003f, 3, "2.345"}, {999.96f, 1, "1000.0"},
        {6275.0f, 0, "6275"}, {0.5f, 0, "1"}, {-14.956f, 1, "-15.0"}, {0.0f, 2, "0.00"},
        {1e-30f, 3, "0.000"}, {123456789.0f, 2, "123456792.00"}, {0.125f, 2, "0.13"},
        {4.99f, 2, "4.99"}, {1.0f, 12, "1.000000000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
    }
    // The largest float written out in full has 39 digits, while NaN and infinity are written as
    // words instead of digits.
    EXPECT_EQ(Fixed(std::numeric_limits<float>::max(), 0).size(), 39u);
    EXPECT_EQ(Fixed(std::nanf(""), 2), "NaN");
    EXPECT_EQ(Fixed(-std::numeric_limits<float>::infinity(), 2), "-INF");
    // With a 3-character buffer the result is cut rather than failed: 1000.0 keeps its first three
    // characters and the call reports 3.
    std::array<char, 3> small{};
    EXPECT_EQ(FormatFixed(999.96f, 1, small), 3u);
    EXPECT_EQ(std::string_view(small.data(), 3), "100");
}

TEST(FrameNumberFormatTest, IntegerHexAndZeroPadded)
{
    std::array<char, 16> out{};
    // Hex is upper case with at least two digits, so 7 becomes 07, and it grows to four digits for
    // 0x1ABC.
    EXPECT_EQ(std::string_view(out.data(), FormatHex(0x5A, out)), "5A");
    EXPECT_EQ(std::string_view(out.data(), FormatHex(7, out)), "07");
    EXPECT_EQ(std::string_view(out.data(), FormatHex(0x1ABC, out)), "1ABC");
    EXPECT_EQ(std::string_view(out.data(), FormatZeroPadded3(7, out)), "007");
    EXPECT_EQ(std::string_view(out.data(), FormatZeroPadded3(128, out)), "128");
    EXPECT_EQ(std::string_view(out.data(), FormatInteger(-768, out)), "-768");
}

// Members are built in declaration order, so settings and catalogue exist before the decoder that
// is given them. The frame starts all zero.
struct FrameDataPageTest : ::testing::Test {
    Settings settings;
    ChannelCatalogue catalogue;
    FrameDecoder decoder{settings, catalogue};
    DataPage page;
    std::array<std::uint8_t, kFrameRecordSize> frame{};

    const DataPage& Show()
    {
        // Set-up runs before decoding so that any settings change made since the last call reaches
        // the catalogue the decoder and page read.
        ApplyAnalogSetup(catalogue, settings);
        decoder.DecodeFrame(frame.data(), OperatingMode::Monitoring, 0.0f);
        page.Update(decoder.Decoded(), catalogue, RulesFromSettings(settings));
        return page;
    }
    // Each call redoes the whole Show, so a field read after a change reflects the change.
    const DataFieldState& Field(DataField field) { return Show().Field(field); }
};

TEST_F(FrameDataPageTest, FieldTableNamesEveryFieldInOrder)
{
    const auto defs = DataFieldDefs();
    EXPECT_EQ(defs.size(), 60u);
    EXPECT_EQ(defs[0].objectName, "ECM_AFRLabel");
    EXPECT_EQ(defs[static_cast<std::size_t>(DataField::BlmCell15)].objectName, "BLM_Cell15");
    EXPECT_EQ(defs[static_cast<std::size_t>(DataField::Analog1)].objectName, "nlAnalog1");
    EXPECT_EQ(defs.back().objectName, "nlModeword1");
    EXPECT_EQ(defs[static_cast<std::size_t>(DataField::Bpw)].unit, "mS");
    // Before any update the page already holds zero text in each field's format: RPM with no
    // decimals and MAP with two.
    EXPECT_EQ(page.Field(DataField::Rpm).Text(), "0");
    EXPECT_EQ(page.Field(DataField::Map).Text(), "0.00");
}

TEST_F(FrameDataPageTest, ValuesShowWithTheirFormats)
{
    frame[frame_byte::kEngineSpeed] = 251;
    frame[frame_byte::kStackTop] = 0x5A;
    frame[frame_byte::kTuneRow] = 3;
    frame[frame_byte::kBlockLearn] = 98;
    frame[frame_byte::kOxygen] = 255;
    const DataPage& shown = Show();
    // 251 on the engine-speed byte shows as 6275, which is 251 × 25. Tune row 3 gives MAP index
    // 768, which is 3 × 256. Block learn 98 is zero-padded to 098, the stack top prints as hex,
    // and a full oxygen byte shows to three decimals and equals the decoder's live value.
    EXPECT_EQ(shown.Field(DataField::Rpm).Text(), "6275");
    EXPECT_EQ(shown.Field(DataField::Rpm).caption, "RPM");
    EXPECT_EQ(shown.Field(DataField::StackTop).Text(), "5A");
    EXPECT_EQ(shown.Field(DataField::MapIndex).Text(), "768");
    EXPECT_EQ(shown.Field(DataField::Blm).Text(), "098");
    EXPECT_EQ(shown.Field(DataField::O2V).Text(), "0.999");
    EXPECT_EQ(shown.Field(DataField::O2V).value, decoder.Live().oxygen);
}

TEST_F(FrameDataPageTest, BoostUnitFollowsItsSign)
{
    // Boost is read from the 16-bit analogue-2 word, high byte first. The reading 34721 shows as
    // 10.0 in Psi, and 10200 shows as -15.0 with the unit switched to InHg.
    frame[frame_byte::kAnalog2] = 34721 >> 8;
    frame[frame_byte::kAnalog2 + 1] = 34721 & 0xFF;
    EXPECT_EQ(Field(DataField::Boost).Text(), "10.0");
    EXPECT_EQ(Field(DataField::Boost).unit, "Psi");
    frame[frame_byte::kAnalog2] = 10200 >> 8;
    frame[frame_byte::kAnalog2 + 1] = 10200 & 0xFF;
    EXPECT_EQ(Field(DataField::Boost).Text(), "-15.0");
    EXPECT_EQ(Field(DataField::Boost).unit, "InHg");
}

TEST_F(FrameDataPageTest, InputFieldsTakeTagAndDecimalsFromTheCatalogue)
{
    frame[frame_byte::kAnalog4] = 0xFF;
    frame[frame_byte::kAnalog4 + 1] = 0xC0; // 65472: 5 V
    // Input 4's caption and decimals come from its catalogue entry. Changing its sensor type to 1
    // turns the same 65472 reading into 1858 with no decimals, while input 5, still at type 0,
    // keeps its voltage caption.
    EXPECT_EQ(Field(DataField::In4).caption, "V(4)");
    EXPECT_EQ(Field(DataField::In4).Text(), "5.00");
    settings.analog.sensorType[3] = 1;
    EXPECT_EQ(Field(DataField::In4).caption, "EGT4");
    EXPECT_EQ(Field(DataField::In4).decimals, 0);
    EXPECT_EQ(Field(DataField::In4).Text(), "1858");
    EXPECT_EQ(Field(DataField::In5).caption, "V(5)");
}

// A field whose value holds still keeps its text, but not when its decimals change under it.
TEST_F(FrameDataPageTest, AFieldThatHoldsItsValueShowsNewDecimals)
{
    // The value stays 0 across the type change, yet decimals drop from 2 to 1, so the text must be
    // rebuilt even though the value did not move.
    EXPECT_EQ(Field(DataField::In4).Text(), "0.00");
    settings.analog.sensorType[3] = kCustomSensorType;
    const DataFieldState& shown = Field(DataField::In4);
    EXPECT_EQ(shown.value, 0.0f);
    EXPECT_EQ(shown.decimals, 1);
    EXPECT_EQ(shown.Text(), "0.0");
}

TEST_F(FrameDataPageTest, QvrAndWotSparkSwitchLabelsAndValues)
{
    frame[frame_byte::kEcmAfr] = 147;
    frame[frame_byte::kAltCounter] = 42;
    frame[frame_byte::kCrossCounts] = 9;
    frame[frame_byte::kTargetAfrLow] = 111;
    frame[frame_byte::kIntakeAir] = 255;
    EXPECT_EQ(Field(DataField::EcmAfr).caption, "ECM AFR");
    EXPECT_EQ(Field(DataField::EcmAfr).Text(), "14.8");
    EXPECT_EQ(Field(DataField::O2cc).Text(), "9");
    EXPECT_EQ(Field(DataField::AirTemp).caption, "Intake Air");
    EXPECT_EQ(Field(DataField::AirTemp).unit, "DegF");
    settings.debug.qvr = true;
    settings.analog.wotSpark = true;
    // With QV-R on, the AFR and cross-count fields take other bytes, showing 14.7 and the
    // alternate counter's 42. With WOT spark on, the air-temperature field becomes the spark
    // command, where 255 gives 31.0.
    EXPECT_EQ(Field(DataField::EcmAfr).caption, "QV-R AFR");
    EXPECT_EQ(Field(DataField::EcmAfr).Text(), "14.7");
    EXPECT_EQ(Field(DataField::O2cc).caption, "QV-R MAP");
    EXPECT_EQ(Field(DataField::O2cc).Text(), "42");
    EXPECT_EQ(Field(DataField::AirTemp).caption, "Spk Cmnd");
    EXPECT_EQ(Field(DataField::AirTemp).unit, "Deg");
    EXPECT_EQ(Field(DataField::AirTemp).Text(), "31.0");
}

TEST_F(FrameDataPageTest, VisibilityFollowsTheSettings)
{
    struct Case {
        bool debug;
        int spoolcraft, range;
        bool tune, afterstart, debugFields;
        std::string_view afterstartCaption;
    };
    const Case cases[] = {{false, 0, 0, false, false, false, "AfterStart"},
        {true, 0, 0, false, false, true, "AfterStart"},
        {false, 1, 0, true, true, false, "AfterStart"}, {false, 0, 3, true, true, false, "Ethanol"},
        {true, 1, 3, true, true, true, "AfterStart"}};
    // Settings carry over between cases, but each case sets all three that the rules read. Tune
    // fields show when spoolcraft is set or the MAF range is 3, and the afterstart field is
    // captioned Ethanol only for range 3 without spoolcraft. Debug fields follow debug mode, and
    // RPM always shows.
    for (const Case& c : cases) {
        settings.debug.debugModeEnabled = c.debug;
        settings.debug.spoolcraft = c.spoolcraft;
        settings.analog.mafRangeIndex = c.range;
        const DataPage& shown = Show();
        EXPECT_EQ(shown.Field(DataField::TtCorrection).visible, c.tune);
        EXPECT_EQ(shown.Field(DataField::TtVe).visible, c.tune);
        EXPECT_EQ(shown.Field(DataField::TtAfterstart).visible, c.afterstart);
        EXPECT_EQ(shown.Field(DataField::TtAfterstart).caption, c.afterstartCaption);
        EXPECT_EQ(shown.Field(DataField::Density).visible, c.debugFields);
        EXPECT_EQ(shown.Field(DataField::ModeWord1).visible, c.debugFields);
        EXPECT_TRUE(shown.Field(DataField::Rpm).visible);
    }
}

TEST_F(FrameDataPageTest, ActiveCellHighlightsOnlyThatCell)
{
    // Cells hold 120 to 135 so each has its own text.
    for (std::size_t k = 0; k < 16; ++k) {
        frame[frame_byte::kBlockLearnCells + k] = static_cast<std::uint8_t>(120 + k);
    }
    // Active cell 7 must highlight cell 7 alone, while 20, past the 16 cells, highlights none and
    // leaves every text unchanged.
    for (int active : {7, 20}) {
        frame[frame_byte::kActiveCell] = static_cast<std::uint8_t>(active);
        const DataPage& shown = Show();
        for (int k = 0; k < 16; ++k) {
            const auto field = static_cast<DataField>(static_cast<int>(DataField::BlmCell0) + k);
            EXPECT_EQ(shown.Field(field).highlighted, k == active) << active << " cell " << k;
            EXPECT_EQ(shown.Field(field).Text(), std::to_string(120 + k));
        }
    }
}

} // namespace
} // namespace th
