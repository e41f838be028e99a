/*
 * Pins down the text forms of integer and float settings values. ParseIniInteger and ParseIniFloat
 * return nullopt for anything that is not wholly a number of their type. FormatIniFloat writes a
 * float as its double value with fifteen significant digits, which ParseIniFloat reads back to the
 * same float.
 */
#include "settings/ini_value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace th {
namespace {

struct IntegerCase {
    std::string text;
    std::optional<int> expected;
};

TEST(IniValueTest, IntegerForms)
{
    // Accepted forms are an optional sign, decimal or 0x/0X hexadecimal, and surrounding
    // whitespace. Values beyond int, trailing characters, hex without its prefix and an embedded
    // NUL are rejected.
    const IntegerCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"-3", -3},
        {"+7", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"  12\t", 12},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},
        {"0x1FFFFFFFF", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"0x", std::nullopt},
        {"1F", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"true", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIniInteger(c.text), c.expected) << '"' << c.text << '"';
}

struct FloatCase {
    std::string text;
    std::optional<float> expected;
};

TEST(IniValueTest, FloatForms)
{
    const FloatCase cases[] = {
        {"101.300003051758", 101.3f},
        {"101.3", 101.3f},
        {"-20", -20.0f},
        {"+2.5", 2.5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e3", 1000.0f},
        {"2.5E-1", 0.25f},
        {" 4.95 ", 4.95f},
        {"3.4e38", 3.4e38f},
        {"1e39", std::nullopt},
        {"1e999", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"0x10", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"12kPa", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIniFloat(c.text), c.expected) << '"' << c.text << '"';
}

TEST(IniValueTest, FloatsAreWrittenAsTheirDoubleWithFifteenDigits)
{
    // 101.3f as a double is 101.300003051757..., and fifteen significant digits round that to
    // 101.300003051758.
    EXPECT_EQ(FormatIniFloat(101.3f), "101.300003051758");
    EXPECT_EQ(FormatIniFloat(5.24f), "5.23999977111816");
    EXPECT_EQ(FormatIniFloat(4.95f), "4.94999980926514");
    // Whole values come out with no decimal point and no trailing zeros.
    EXPECT_EQ(FormatIniFloat(0.0f), "0");
    EXPECT_EQ(FormatIniFloat(-20.0f), "-20");
    EXPECT_EQ(FormatIniFloat(5500.0f), "5500");
    // Same text as the C library gives for "%.15g", across magnitudes.
    for (const float value : {1e-7f, 0.1f, 123456.789f, 3.0e20f, -1.5e-30f}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15g", static_cast<double>(value));
        EXPECT_EQ(FormatIniFloat(value), expected);
    }
}

TEST(IniValueTest, WrittenFloatsReadBackToTheSameFloat)
{
    // Fifteen digits are more than the nine a float needs, so every value survives the round trip
    // exactly.
    for (const float value : {101.3f, 4.95f, 5.24f, -0.5f, 1e-7f, 0.1f, 3.4e38f, 123456.789f})
        EXPECT_EQ(ParseIniFloat(FormatIniFloat(value)), value) << value;
}

} // namespace
} // namespace th
