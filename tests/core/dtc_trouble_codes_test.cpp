/*
 * Checks the path from a logger frame to the trouble-code display. Four frame bytes become a
 * 32-bit mask, each counted bit selects the text at that index of DTC_Texts, and
 * BuildTroubleCodeView turns the mask and a normal title into a title plus a fixed set of rows.
 * The tests cover the stored texts, the empty view, listing in bit order, the cap on listed codes,
 * rebuilding without stale rows, and the constants of the clear-codes write. Each case names frame
 * bytes through MaskOf, not mask bits.
 */
#include "codes/clear_codes.h"
#include "codes/dtc_mask.h"
#include "codes/dtc_texts.h"
#include "codes/trouble_code_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace th {
namespace {

constexpr std::string_view kNormalTitle = "Tallyhawk Console";

struct FrameBytes {
    std::uint8_t b62 = 0, b63 = 0, b64 = 0, b112 = 0;
};

// Every byte other than 62, 63, 64 and 112 stays zero, so the mask depends only on these four.
std::uint32_t MaskOf(FrameBytes bytes)
{
    std::array<std::uint8_t, 128> frame{};
    frame[62] = bytes.b62;
    frame[63] = bytes.b63;
    frame[64] = bytes.b64;
    frame[112] = bytes.b112;
    return DtcMaskFromFrame(frame.data());
}

std::vector<std::string_view> ListedRows(const TroubleCodeView& view)
{
    // Only the first codeCount rows are compared; the rows after them are checked for emptiness
    // separately.
    return {view.rows.begin(), view.rows.begin() + view.codeCount};
}

TEST(DtcTextsTest, LoggerTextsAreStoredFieldsOfFiftyOneCharacters)
{
    EXPECT_EQ(DTC_Texts[0], "55 - ADU (analog input) error");
    EXPECT_EQ(DTC_Texts[13], "32 - EGR ");
    EXPECT_EQ(DTC_Texts[23], "12 - No Ignition Pulses Detected ");
    for (int bit = 24; bit < 32; ++bit) {
        const std::string_view text = DTC_Texts[bit];
        ASSERT_EQ(text.size(), 51u) << bit;
        // The byte after the 51 characters must be a terminator, so each text is a fixed-width
        // stored field.
        EXPECT_EQ(text.data()[51], '\0');
        // The padding must start right after the last visible character, so no text has two spaces
        // inside it and each is padded by at least two.
        EXPECT_EQ(text.find_last_not_of(' ') + 1, text.find("  ")) << "only padding after";
    }
    EXPECT_EQ(DTC_Texts[31].substr(0, 48), "101 - Tallyhawk internal error, Parameters reset");
    EXPECT_EQ(DTC_Texts[27].substr(0, 42), "105 - Tallyhawk to ECM communication error");
    // Indexes below 0 and above 31 give an empty text rather than reading outside the table.
    EXPECT_EQ(DTC_Texts[-1], "");
    EXPECT_EQ(DTC_Texts[32], "");
}

TEST(TroubleCodeViewTest, NoCodeShowsTheNormalTitleAndOneLine)
{
    // b112 = 0x01 sets only bit 24, which the mask drops (see the 0xFEFFFFFF check below), so this
    // also counts as no code.
    for (const FrameBytes bytes : {FrameBytes{}, FrameBytes{.b112 = 0x01}}) {
        const std::uint32_t mask = MaskOf(bytes);
        EXPECT_FALSE(AnyTroubleCode(mask));
        const TroubleCodeView view = BuildTroubleCodeView(mask, kNormalTitle);
        EXPECT_EQ(view.title, kNormalTitle);
        EXPECT_EQ(view.codeCount, 0);
        EXPECT_EQ(view.rows[0], "      No Trouble Codes");
        for (int row = 1; row < kTroubleCodeRows; ++row)
            EXPECT_TRUE(view.rows[row].empty());
    }
}

TEST(TroubleCodeViewTest, ActiveCodesAreListedInBitOrder)
{
    struct Case {
        FrameBytes bytes;
        std::vector<std::string_view> rows;
    };
    const Case cases[] = {
        {{.b64 = 0x01}, {"55 - ADU (analog input) error"}},
        {{.b62 = 0x80}, {"12 - No Ignition Pulses Detected "}},
        {{.b112 = 0x80}, {DTC_Texts[31]}},
        {{.b62 = 0x01, .b63 = 0x40, .b112 = 0x09},
            {"31 - Wastegate Solenoid is not connected, or has no power",
                "24 - Vehicle Speed Sensor (VSS) reading improperly", DTC_Texts[27]}},
    };
    for (const auto& c : cases) {
        const std::uint32_t mask = MaskOf(c.bytes);
        EXPECT_TRUE(AnyTroubleCode(mask));
        const TroubleCodeView view = BuildTroubleCodeView(mask, kNormalTitle);
        // With any code active the normal title gets the notice appended; with none it is passed
        // through unchanged.
        EXPECT_EQ(view.title, "Tallyhawk Console  Trouble Codes Detected!!  Press F2 to view");
        EXPECT_EQ(ListedRows(view), c.rows);
        for (int row = view.codeCount; row < kTroubleCodeRows; ++row)
            EXPECT_TRUE(view.rows[row].empty()) << row;
    }
}

TEST(TroubleCodeViewTest, AtMostTheFirstTwentyFourCodesAreListed)
{
    // All four bytes full: 32 bits less bit 24 gives 31 codes, more than the rows can hold.
    const std::uint32_t mask = MaskOf({0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(mask, 0xFEFFFFFFu); // 31 codes: 108 never counts
    const TroubleCodeView view = BuildTroubleCodeView(mask, kNormalTitle);
    ASSERT_EQ(view.codeCount, 24);
    // Rows 0 to 23 are bits 0 to 23 in order, so the codes from bit 25 up are the ones left out.
    for (int row = 0; row < 24; ++row)
        EXPECT_EQ(view.rows[row], DTC_Texts[row]);
    EXPECT_EQ(view.rows[0].substr(0, 2), "55");
    EXPECT_EQ(view.rows[23].substr(0, 2), "12");
}

TEST(TroubleCodeViewTest, CodeThatWentAwayLeavesNoStaleRow)
{
    // A view is built fresh from each mask, so when the second mask loses bit 23 its row is not
    // carried over.
    const TroubleCodeView both = BuildTroubleCodeView(MaskOf({.b62 = 0x80, .b64 = 0x01}), "");
    ASSERT_EQ(both.codeCount, 2);
    const TroubleCodeView one = BuildTroubleCodeView(MaskOf({.b64 = 0x01}), "");
    EXPECT_EQ(one.codeCount, 1);
    EXPECT_EQ(one.rows[0], "55 - ADU (analog input) error");
    EXPECT_TRUE(one.rows[1].empty());

    // A zero mask keeps a title that already holds extra text, here a serial number.
    const TroubleCodeView none = BuildTroubleCodeView(0, "Tallyhawk Console  S/N 1234");
    EXPECT_EQ(none.title, "Tallyhawk Console  S/N 1234");
    EXPECT_EQ(none.rows[0], kNoTroubleCodesText);
}

TEST(ClearCodesTest, IsAOneByteWriteOfOneToTheCodeAddress)
{
    // Pins the command type, address, value and empty reply of the clear-codes write.
    EXPECT_EQ(kClearCodesCommandType, 0);
    EXPECT_EQ(kClearCodesAddress, 496);
    EXPECT_EQ(kClearCodesValue, 1);
    EXPECT_EQ(kClearCodesReplyLength, 0);
}

} // namespace
} // namespace th
