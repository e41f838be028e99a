#include "settings/ini_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace th {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Skips a run of decimal digits and returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos - start;
}

// [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits], nothing else.
bool IsDecimalNumber(std::string_view text)
{
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    std::size_t digits = SkipDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += SkipDigits(text, pos);
    }
    if (digits == 0)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (SkipDigits(text, pos) == 0)
            return false;
    }
    return pos == text.size();
}

std::optional<long long> ParseMagnitude(std::string_view digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    for (const char c : digits) {
        if (base == 16 ? !IsHexDigit(c) : !IsDigit(c))
            return std::nullopt;
    }
    long long value = 0;
    const auto [end, ec]
        = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (ec != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// For a decimal number (IsDecimalNumber): whether its magnitude is below 1, judged from the
// place of its first non-zero digit and its exponent, so any exponent, however long, is fine.
bool BelowOne(std::string_view text)
{
    std::size_t pos = text.find_first_not_of("+-");
    long long order = -1; // power of ten of the first non-zero digit, -1 while none was seen
    bool nonZero = false;
    std::size_t integerDigits = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        nonZero = nonZero || text[pos] != '0';
        integerDigits += nonZero ? 1 : 0;
    }
    if (nonZero)
        order = static_cast<long long>(integerDigits) - 1;
    if (pos < text.size() && text[pos] == '.') {
        for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) {
            if (!nonZero && text[pos] != '0')
                nonZero = true;
            else if (!nonZero)
                --order;
        }
    }
    constexpr long long kExponentCap = 1'000'000'000;
    long long exponent = 0;
    if (pos < text.size()) { // 'e' or 'E', sign, digits
        const bool negative = text[pos + 1] == '-';
        pos = text.find_first_not_of("+-", pos + 1);
        for (; pos < text.size(); ++pos)
            exponent = std::min(exponent * 10 + (text[pos] - '0'), kExponentCap);
        exponent = negative ? -exponent : exponent;
    }
    return !nonZero || order + exponent < 0;
}

} // namespace

std::string_view TrimIniBlanks(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::optional<int> ParseIniInteger(std::string_view text)
{
    text = TrimIniBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    const auto magnitude = ParseMagnitude(text, base);
    if (!magnitude)
        return std::nullopt;
    const long long value = negative ? -*magnitude : *magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> ParseIniFloat(std::string_view text)
{
    text = TrimIniBlanks(text);
    if (!IsDecimalNumber(text))
        return std::nullopt;
    // from_chars takes no leading plus.
    if (text.front() == '+')
        text.remove_prefix(1);
    // Rounded straight to float, so every text that rounds to a finite float is taken, the
    // largest float's 15-digit form (just above it) included.
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range && BelowOne(text))
        return text.front() == '-' ? -0.0f : 0.0f; // rounds to zero
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string FormatIniFloat(float value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
        static_cast<double>(value), std::chars_format::general, 15);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatIniInteger(long long value)
{
    return std::to_string(value);
}

} // namespace th
