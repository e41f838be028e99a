/*
 * Checks how log values become text. FormatExportNumber is compared with ExpectedNumber, a
 * reference that rounds the exact decimal expansion by hand, on worked cases and on 200000 random
 * ones. Whole frames are exported and compared with hand-worked lines and with ExpectedLine, which
 * redoes every formula in 32-bit float steps. HandFrame and PutTime build frames byte by byte, so
 * each column can be traced to its bytes. The remaining checks cover the header with and without
 * WOT spark, an empty range, the time offset and a full store written to a file.
 */
#include "logfile/export_number.h"
#include "logfile/text_export.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace th {
namespace {

// The formatter writes no terminator and returns the length, which sets the string's size.
std::string Format(float value)
{
    std::array<char, kExportNumberMax> text{};
    return std::string(text.data(), FormatExportNumber(value, text.data()));
}

// The number format worked out on the exact decimal expansion of the value (printf prints a
// float's binary value exactly with enough digits), rounding the digit string by hand.
std::string ExpectedNumber(float value)
{
    std::array<char, 160> buffer{};
    // The sign is dropped here and added back at the end only when the rounded text is not all
    // zero.
    std::snprintf(buffer.data(), buffer.size(), "%.60f", std::fabs(static_cast<double>(value)));
    const std::string text(buffer.data());
    const std::size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    const std::string fraction = text.substr(point + 1);
    const int integerDigits = integer == "0" ? 0 : static_cast<int>(integer.size());
    // Values below one count no integer digits; below 1000 two decimals are kept, 1234.567 gets
    // one, 12345.6 none, and 123456 gets -1, so keep points inside the integer part and the value
    // rounds to 123460.
    const int decimals = std::min(2, 5 - integerDigits);
    std::string digits = integer + fraction;
    const int keep = static_cast<int>(integer.size()) + decimals;
    // Only the first dropped digit decides, half away from zero; since the expansion is exact,
    // 0.125 goes up while 1.005, stored just below the half, goes down.
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    for (std::size_t i = static_cast<std::size_t>(keep); i < digits.size(); ++i)
        digits[i] = '0';
    if (up) {
        int i = keep - 1;
        // The carry runs left through nines; for 999.996 every kept digit is 9, all become 0 and a
        // leading 1 is inserted.
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(i)];
    }
    // The integer part is measured from the end, so an inserted carry digit lengthens it: 999.996
    // gives 1000.
    const std::size_t integerLength = digits.size() - fraction.size();
    std::string whole = digits.substr(0, integerLength);
    // Leading zeros go but the last digit stays, so a value below one keeps its 0.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    const std::string cents = digits.substr(integerLength, 2);
    const bool zero = whole == "0" && cents == "00";
    return (value < 0.0f && !zero ? "-" : "") + whole + "." + cents;
}

TEST(LogfileExportNumber, WorkedExamples)
{
    const std::vector<std::pair<float, std::string>> cases{
        {12.3456f, "12.35"},
        {1234.567f, "1234.60"},
        {6375.0f, "6375.00"},
        {-0.5f, "-0.50"},
        {-2.5f, "-2.50"},
        {0.0f, "0.00"},
        {-0.001f, "0.00"}, // rounds to zero: no sign
        {0.125f, "0.13"}, // an exact half goes away from zero
        {-0.125f, "-0.13"},
        {1.005f, "1.00"}, // stored just below the half
        {999.996f, "1000.00"},
        {9999.95f, "10000.00"}, // 9999.9502 rounds up at one decimal
        {12345.6f, "12346.00"},
        {99999.5f, "100000.00"},
        {123456.0f, "123460.00"},
        {1000.25f, "1000.30"},
        {-1234.25f, "-1234.30"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(Format(value), text) << value;
        // The reference must also give the listed text, which checks the reference before it is
        // used to judge the formatter.
        EXPECT_EQ(ExpectedNumber(value), text) << value;
    }
}

TEST(LogfileExportNumber, MatchesDigitRoundingOverManyValues)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> exponent(-12, 16);
    std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
    for (int i = 0; i < 200000; ++i) {
        // A mantissa of 1 to 10 times ten to a power from -3 to 4 spans about 0.001 to 100000,
        // reaching every count of decimals.
        float value = mantissa(random) * std::pow(10.0f, static_cast<float>(exponent(random)) / 4);
        if (i % 2 != 0)
            value = -value;
        if (i % 5 == 0) // values on hundredths and halves of them, the tie cases
            value = static_cast<float>(static_cast<int>(random() % 2000000) - 1000000) / 200.0f;
        ASSERT_EQ(Format(value), ExpectedNumber(value)) << value;
    }
}

TEST(LogfileExportNumber, NoLocaleDecimalComma)
{
    // The C library's locale must not reach the export.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(Format(12.3456f), "12.35");
    // setlocale returns null when that locale isn't installed; then nothing changed, the check
    // runs under the current locale and nothing is reset.
    if (old != nullptr)
        std::setlocale(LC_NUMERIC, "C");
}

// Writes a 16-bit value high byte first at the given index.
void Put16(std::uint8_t* record, std::size_t high, unsigned value)
{
    record[high] = static_cast<std::uint8_t>(value >> 8);
    record[high + 1] = static_cast<std::uint8_t>(value);
}

// The frame time goes big-endian into bytes 5 to 8, as ExpectedLine reads it back.
void PutTime(std::uint8_t* record, std::uint32_t ms)
{
    for (int i = 0; i < 4; ++i)
        record[5 + i] = static_cast<std::uint8_t>(ms >> (24 - 8 * i));
}

// A frame whose values can be checked by hand: 12345 ms, RPM byte 255, TPS byte 51 (1 V less
// 0.01), MAP 20400 (/204 = 100 kPa), MAF 2560 (/256 = 10 g/s), IAT byte 0 (first table point),
// AFR reading 0 (LC-1: 7.35), 60 MPH, spark 85 (/2.8333 = 30.0), knock 0, O2 255
// (0.99909 V), pulse width 100 (1.526 ms).
std::array<std::uint8_t, 128> HandFrame()
{
    std::array<std::uint8_t, 128> r{};
    PutTime(r.data(), 12345);
    r[34] = 255;
    r[36] = 51;
    Put16(r.data(), 12, 20400);
    Put16(r.data(), 54, 2560);
    r[87] = 0;
    Put16(r.data(), 10, 0);
    r[35] = 60;
    Put16(r.data(), 92, 85);
    r[47] = 0;
    r[41] = 255;
    Put16(r.data(), 50, 100);
    return r;
}

TEST(LogfileTextExport, HandCheckedLines)
{
    Settings settings;
    const auto frame = HandFrame();
    std::string line;
    // With offset 0 the time of 12345 ms shows as 12.35.
    AppendExportLine(line, frame.data(), settings, 0.0f);
    EXPECT_EQ(line,
        "12.35 , 6375.00 , 0.99 , 100.00 , 10.00 , -146.20 , 7.35 , 60.00 , 30.00 , 0.00 , 1.00 , "
        "1.53 \n");

    auto wot = frame;
    wot[87] = 255;
    // 255 x 16 / 255 + 15 gives 31.00, and it takes the sixth column, where IAT stood.
    settings.analog.wotSpark = true; // byte x 16 / 255 + 15
    line.clear();
    // 12.345 - 14.845 gives -2.50.
    AppendExportLine(line, wot.data(), settings, 14.845f); // 2.5 s before the offset
    EXPECT_EQ(line,
        "-2.50 , 6375.00 , 0.99 , 100.00 , 10.00 , 31.00 , 7.35 , 60.00 , 30.00 , 0.00 , 1.00 , "
        "1.53 \n");
}

TEST(LogfileTextExport, HeaderFollowsWotSparkAndEmptyRangeGivesHeaderOnly)
{
    const auto frame = HandFrame();
    Settings settings;
    // A range from 1 to 1 holds no frame and yields the header alone; the header without WOT spark
    // has two spaces after MPH, the other has one.
    EXPECT_EQ(BuildTextExport(frame, {1, 1}, settings, 0.0f),
        "Time , RPM , TPS , MAP , MAF , IAT , AFR , MPH  , SparkAdvance , KnockRetard , O2 Mv , "
        "Pulsewidth \n");
    settings.analog.wotSpark = true;
    EXPECT_EQ(BuildTextExport(frame, {0, 0}, settings, 0.0f),
        "Time , RPM , TPS , MAP , MAF , WOT Spark , AFR , MPH , SparkAdvance , KnockRetard , O2 Mv "
        ", Pulsewidth \n");
}

// The twelve values from the formulas, each step rounded to a 32-bit float, for the default
// settings (LC-1, 3 bar MAP, MAF range 0, 4.95 V reference, speed scale 1, WOT spark off).
std::string ExpectedLine(const std::uint8_t* r, float offset)
{
    // Seventeen points, so the index byte / 16, at most 15, always has a next point; the low four
    // bits place the value between the two in sixteenths.
    static constexpr std::array<double, 17> kT15{-146.2, -13, 10.4, 26.6, 39.2, 51.8, 62.6, 71.6,
        80.6, 91.4, 102.2, 114.8, 129.2, 149, 172.4, 215.6, 305.6};
    const auto f = [](double x) { return static_cast<float>(x); };
    const auto u16 = [r](int high) { return static_cast<double>(r[high] * 256 + r[high + 1]); };
    const std::uint32_t ms
        = std::uint32_t{r[5]} << 24 | std::uint32_t{r[6]} << 16 | std::uint32_t{r[7]} << 8 | r[8];
    // Each step is rounded to float as the export rounds it: milliseconds, times 0.001, less the
    // offset.
    const float time = f(f(f(static_cast<double>(ms)) * 0.001) - offset);
    const float v = f(r[36] * 0.0196078431372549);
    // The 0.01 comes off only above 0.01, so a zero throttle byte stays 0.00.
    const float tps = v > 0.01f ? f(v - 0.01) : v;
    const int i = r[87] / 16;
    const float step
        = f(f(kT15[static_cast<std::size_t>(i) + 1]) - f(kT15[static_cast<std::size_t>(i)]));
    const float iat = f(f(kT15[static_cast<std::size_t>(i)]) + f(f(step * (r[87] % 16)) * 0.0625));
    const float s = f(f(4.95) * 0.2);
    const float afr = f(f(f(u16(10) * s) * 0.00022971651947772113) + 7.35);
    const std::array<float, 12> values{time, f(r[34] * 25.0), tps, f(u16(12) / 204.0),
        f(u16(54) / 256.0), iat, afr, f(r[35] * 1.0), f(u16(92) * 0.35294532876857376),
        f(r[47] * 0.17649135192375573), f(r[41] * 0.003918), f(u16(50) * 0.01526)};
    std::string line;
    for (std::size_t k = 0; k < values.size(); ++k)
        line += ExpectedNumber(values[k]) + (k + 1 < values.size() ? " , " : " \n");
    return line;
}

TEST(LogfileTextExport, FullStoreMatchesFormulasLineForLine)
{
    constexpr std::size_t kFrames = 100000;
    std::vector<std::uint8_t> store(kFrames * 128);
    std::mt19937 random(11);
    for (auto& b : store)
        b = static_cast<std::uint8_t>(random());
    // Times 55 ms apart overwrite the random bytes of each frame's time field, so times rise from
    // 0.
    for (std::size_t n = 0; n < kFrames; ++n)
        PutTime(store.data() + n * 128, static_cast<std::uint32_t>(n * 55));
    const float offset = 3.0f;
    const Settings settings;
    const auto dir = std::filesystem::temp_directory_path() / "th_logfile_export_test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "all.csv";
    ASSERT_TRUE(WriteTextExport(path, store, {0, kFrames}, settings, offset).ok);

    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    const std::string all = text.str();
    // The file is read in binary, so a carriage return written anywhere would be found.
    EXPECT_EQ(all.find('\r'), std::string::npos);
    std::size_t at = all.find('\n') + 1;
    ASSERT_EQ(all.substr(0, at), ExportHeaderLine(false));
    for (std::size_t n = 0; n < kFrames; ++n) {
        const std::size_t end = all.find('\n', at) + 1;
        ASSERT_EQ(all.substr(at, end - at), ExpectedLine(store.data() + n * 128, offset))
            << "frame " << n;
        at = end;
    }
    // Ending exactly at the file's size shows there is no line beyond the last frame.
    EXPECT_EQ(at, all.size());
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace th
