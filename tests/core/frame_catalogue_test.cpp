/*
 * Checks the built-in channel table and ChannelValue. It confirms the table's 23 entries, the
 * fixed widths every name field is padded to, and a sample of entries against their tags, frame
 * byte positions, conversion ids, scales and decimals. It also checks that ChannelValue reads a
 * channel's bytes from a frame and converts them.
 */
#include "frame/channel_catalogue.h"
#include "frame/converter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace th {
namespace {

// Pads an expected name with spaces to its field width, so table rows can list names unpadded; a
// longer text would be cut to the width.
std::string Pad(std::string_view text, std::size_t size)
{
    std::string padded(text);
    padded.resize(size, ' ');
    return padded;
}

// View and CStr must both give exactly the field width, so each name is padded with spaces to 4,
// 14 or 30 characters and its C string ends right after the padding. The first three entries have
// only spaces as a short name.
TEST(FrameCatalogueTest, BuiltInEntriesArePaddedToTheirFields)
{
    const ChannelCatalogue catalogue;
    ASSERT_EQ(catalogue.Entries().size(), 23u);
    for (const ChannelRecord& entry : catalogue.Entries()) {
        EXPECT_EQ(entry.tag.View().size(), 4u);
        EXPECT_EQ(std::string_view(entry.tag.CStr()).size(), 4u);
        EXPECT_EQ(std::string_view(entry.longName.CStr()).size(), 30u);
        EXPECT_EQ(std::string_view(entry.shortName.CStr()).size(), 14u);
    }
    for (int n = 0; n <= 2; ++n) {
        EXPECT_EQ(catalogue.Entry(n).shortName.View(), "              ") << n;
    }
}

TEST(FrameCatalogueTest, SpotChecksOfTheBuiltInTable)
{
    struct Spot {
        int n;
        std::string_view tag, shortName, longName;
        std::uint8_t high, low, id;
        float bottom, top;
        int chartDecimals, displayDecimals;
    };
    // clang-format off
    const Spot spots[] = {
        {0, "EGTb", "", "Exhaust Gas Temperature (In 4)", 16, 17, 17, 400, 1800, 0, 0},
        {2, "IAT", "", "Intake Air Temperature", 0, 87, 15, -20, 200, 0, 1},
        {4, "TPS", " TPS", "Throttle Position", 0, 36, 18, 0, 5, 2, 2},
        {5, "RPM", " Engine RPM", "Engine Speed", 56, 57, 4, 0, 8000, 0, 0},
        {10, "IDC", "Inj DutyCycle%", "Injector Dutycycle", 110, 111, 50, 0, 120, 0, 1},
        {13, "Bst", "Boost Psi", "Boost Pressure", 12, 13, 90, -20, 30, 0, 1},
        {18, "O2V", "O2 Sensor V.", "O2 Sensor Volts", 0, 41, 8, 0, 1, 3, 3},
        {19, "Adv", "Spark Advance", "Spark Advance", 92, 93, 6, 0, 50, 1, 1},
        {22, "AfC", " Correction", "AFR Correction", 0, 117, 100, -25, 25, 0, 1},
    };
    // clang-format on
    const ChannelCatalogue catalogue;
    // Expected names are padded with Pad before comparing, so a mismatch in padding fails as
    // surely as one in the text.
    for (const Spot& s : spots) {
        const ChannelRecord& e = catalogue.Entry(s.n);
        EXPECT_EQ(e.tag.View(), Pad(s.tag, 4)) << s.n;
        EXPECT_EQ(e.shortName.View(), Pad(s.shortName, 14)) << s.n;
        EXPECT_EQ(e.longName.View(), Pad(s.longName, 30)) << s.n;
        EXPECT_EQ(e.highByte, s.high) << s.n;
        EXPECT_EQ(e.lowByte, s.low) << s.n;
        EXPECT_EQ(e.conversionId, s.id) << s.n;
        EXPECT_EQ(e.scaleBottom, s.bottom) << s.n;
        EXPECT_EQ(e.scaleTop, s.top) << s.n;
        EXPECT_EQ(e.chartDecimals, s.chartDecimals) << s.n;
        EXPECT_EQ(e.displayDecimals, s.displayDecimals) << s.n;
    }
}

TEST(FrameCatalogueTest, ChannelValueReadsTheNamedBytes)
{
    const Settings settings;
    const Converter converter(settings);
    const ChannelCatalogue catalogue;
    // The frame starts zeroed, and only the bytes the checked channels name are set. Engine speed
    // takes its high byte from 56 (0) and its low byte from 57 (156).
    std::array<std::uint8_t, 128> frame{};
    frame[36] = 102;
    frame[35] = 77;
    frame[56] = 0;
    frame[57] = 156;
    frame[49] = 130;
    EXPECT_NEAR(ChannelValue(catalogue, converter, channel::kThrottle, frame.data()), 1.99f, 1e-5f);
    EXPECT_EQ(ChannelValue(catalogue, converter, channel::kVehicleSpeed, frame.data()), 77.0f);
    EXPECT_EQ(ChannelValue(catalogue, converter, channel::kEngineSpeed, frame.data()), 6301.0f);
    // Channel 20 reads byte 49 as 130 unchanged. Index 23, one past the last of the 23 entries,
    // and index -1 both give 0 instead of reading outside the table.
    EXPECT_EQ(ChannelValue(catalogue, converter, 20, frame.data()), 130.0f);
    EXPECT_EQ(ChannelValue(catalogue, converter, 23, frame.data()), 0.0f);
    EXPECT_EQ(ChannelValue(catalogue, converter, -1, frame.data()), 0.0f);
}

} // namespace
} // namespace th
