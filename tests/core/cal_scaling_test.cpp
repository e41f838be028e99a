/*
 * Checks the calibration byte scalings, selected by code, in both directions, along with the
 * number parsing and text formatting around them. Each code in kRoundTrips is decoded over all 256
 * bytes and encoded again, and the result is compared with that code's expected stored byte. Fixed
 * decode and encode cases pin exact values, wrapping, clamping and non-finite input.
 * ParamDisplayDecimals, ParseCellNumber and the text formatters are checked with samples.
 */
#include "tune/cal_scaling.h"
#include "tune/cal_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace th {
namespace {

// What re-entering the decoded value of every byte stores. Identity where the encoding
// inverts the decoding; elsewhere the drift that the encodings' own multipliers give (3.03
// against 3, 51 against 1/0.0196..., the 0.05 offset of code 14), which must stay as it is.
struct RoundTrip {
    int code;
    // Gives, for each byte, the byte that encoding its decoded value stores again.
    std::function<int(int)> stored;
};

int Same(int b)
{
    return b;
}

// The code 12 bytes that come back one lower after a round trip.
const std::array<int, 20> kCode12Drops{31, 59, 62, 105, 111, 117, 118, 124, 209, 210, 211, 221, 222,
    223, 234, 235, 236, 247, 248, 249};

const std::array<RoundTrip, 17> kRoundTrips{{
    {0, Same},
    {3, Same},
    {6, Same},
    {16, Same},
    {1, Same},
    {2, Same},
    {4, Same},
    {5, Same},
    {7, Same},
    {8, [](int b) { return b == 255 ? 254 : b; }}, // 127.5 counts as 127
    {9, [](int b) { return b <= 135 ? b + b / 100 : 136; }}, // above 60 counts as 60
    {10, Same},
    {11, Same},
    {12,
        [](int b) {
            // Any byte not listed in kCode12Drops round-trips unchanged.
            return std::find(kCode12Drops.begin(), kCode12Drops.end(), b) != kCode12Drops.end()
                ? b - 1
                : b;
        }},
    {13, Same},
    {14, [](int b) { return b >= 1 && b <= 60 ? b - 1 : b; }},
    {15, [](int b) { return std::min(b + b / 100, 255); }},
}};

// Covers 17 codes × 256 bytes, so changing any multiplier moves some byte's round trip and fails
// here.
TEST(CalScaling, EveryCodeOverAllBytes)
{
    for (const auto& trip : kRoundTrips) {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            EXPECT_EQ(EncodeCalValue(DecodeCalByte(byte, trip.code), trip.code), trip.stored(b))
                << "code " << trip.code << " byte " << b;
        }
    }
}

TEST(CalScaling, DecodedValues)
{
    struct Case {
        int code;
        int byte;
        double shown;
    };
    // Code 2 is signed in steps of 12.5: 127 × 12.5 = 1587.5, 128 reads as -128 and gives -1600,
    // and 255 reads as -1 and gives -12.5. Code 10 centres on 128, so 0 is -100 and 128 is 0.
    // Codes 17 and -1 show the byte unscaled.
    const Case cases[] = {
        {0, 200, 200.0},
        {17, 200, 200.0},
        {-1, 7, 7.0},
        {1, 255, 100.0},
        {1, 51, 20.0},
        {2, 127, 1587.5},
        {2, 128, -1600.0},
        {2, 255, -12.5},
        {4, 147, 14.7},
        {5, 32, 0.9765625},
        {7, 128, 100.0},
        {8, 255, 127.5},
        {9, 45, 30.0},
        {9, 0, 15.0},
        {10, 128, 0.0},
        {10, 0, -100.0},
        {11, 255, 6375.0},
        {12, 51, 51 * 0.0196078431372549},
        {13, 50, 1.0},
        {14, 128, 0.0},
        {14, 145, 17 * 0.3528581510232886},
        {15, 3, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DecodeCalByte(static_cast<std::uint8_t>(c.byte), c.code), c.shown)
            << "code " << c.code << " byte " << c.byte;
    // Code 9 byte 136 decodes to 60.3, above 60, which is why the round trip caps at 136.
    EXPECT_EQ(FixedText(DecodeCalByte(136, 9), 1), "60.3");
    EXPECT_EQ(FixedText(DecodeCalByte(255, 1), 1), "100.0");
}

TEST(CalScaling, EncodedEntries)
{
    struct Case {
        int code;
        double value;
        int stored;
    };
    // Encoding truncates: 220.9 stores 220, and 50 at code 1 gives 127.75, stored as 127.
    // Out-of-range values clamp for codes 1, 8, 9, 10, 14 and 15. For codes 0 and 4 they wrap to
    // the low 8 bits (300 − 256 = 44, 260 − 256 = 4). NaN stores 0, and infinity stores 0 at code
    // 4 but 255 at code 1.
    const Case cases[] = {
        {0, 220.9, 220},
        {0, 300.0, 44}, // cut to the low 8 bits; callers limit first
        {1, 100.0, 255},
        {1, 127.0, 255},
        {1, -3.0, 0},
        {1, 50.0, 127}, // 127.75: the multiplier is 2.555, not 2.55
        {2, 1600.0, 128},
        {2, -12.5, 255},
        {2, -1600.0, 128},
        {4, 14.7, 147},
        {4, 13.0, 130},
        {4, 9.9, 99},
        {4, 26.0, 4}, // the encoding alone does not keep Target AFR within a byte
        {4, -1.0, 0},
        {5, 6.0, 197},
        {7, 100.0, 128},
        {8, 127.5, 254},
        {8, 1000.0, 254},
        {8, -0.5, 0},
        {9, 30.0, 45},
        {9, 70.0, 136},
        {9, 10.0, 0},
        {10, -50.0, 64},
        {10, 50.0, 192},
        {10, 200.0, 255},
        {11, 6375.0, 255},
        {11, 3000.0, 120},
        {12, 5.0, 255},
        {13, 4.0, 200},
        {14, 0.0, 128},
        {14, 6.0, 145},
        {14, 100.0, 255},
        {15, 100.0, 255},
        {15, 30.0, 90},
        {0, std::numeric_limits<double>::quiet_NaN(), 0},
        {4, std::numeric_limits<double>::infinity(), 0},
        {1, std::numeric_limits<double>::infinity(), 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeCalValue(c.value, c.code), c.stored)
            << "code " << c.code << " value " << c.value;
}

TEST(CalScaling, ParameterInputPrecision)
{
    // Codes that show whole numbers get no fixed precision whatever the decimals argument. The
    // scaled codes listed next get one decimal, and codes 12 and 13 get two.
    for (const int code : {0, 3, 6, 11, 16})
        EXPECT_EQ(ParamDisplayDecimals(code, 1), std::nullopt) << code;
    for (const int code : {1, 2, 4, 5, 7, 10, 14, 15})
        EXPECT_EQ(ParamDisplayDecimals(code, 0), 1) << code;
    for (const int code : {12, 13})
        EXPECT_EQ(ParamDisplayDecimals(code, 1), 2) << code;
    EXPECT_EQ(ParamDisplayDecimals(8, 1), 1);
    EXPECT_EQ(ParamDisplayDecimals(9, 0), 0);
}

TEST(CalText, NumbersReadAndShown)
{
    EXPECT_EQ(ParseCellNumber("14.7"), 14.7);
    EXPECT_EQ(ParseCellNumber(" +5 "), 5.0);
    EXPECT_EQ(ParseCellNumber("-0.5"), -0.5);
    EXPECT_EQ(ParseCellNumber("14."), 14.0);
    // Only plain decimal text parses, with an optional sign and surrounding blanks. Empty or blank
    // input, a comma, trailing text, a double sign, nan, inf, hex and an out-of-range exponent all
    // give nullopt.
    for (const char* bad : {"", "  ", "abc", "1,5", "1.5x", "+-3", "nan", "inf", "0x10", "1e999"})
        EXPECT_EQ(ParseCellNumber(bad), std::nullopt) << bad;
    EXPECT_EQ(GeneralText(127.0), "127");
    EXPECT_EQ(GeneralText(12.5), "12.5");
    EXPECT_EQ(FixedText(100.0, 2), "100.00");
    EXPECT_EQ(PrecisionText(6375.0, std::nullopt), "6375");
}

} // namespace
} // namespace th
