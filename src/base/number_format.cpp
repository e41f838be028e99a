/*
 * Formats numbers into caller buffers without allocating. Each function writes as much as fits,
 * silently cutting the rest, and returns the count written with no terminator. FormatFixed rounds
 * the shortest decimal text of the float, not its binary value.
 */
#include "base/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace th {
namespace {

// Characters past the end of the buffer are dropped, so Size never exceeds out.size().
class Writer {
public:
    explicit Writer(std::span<char> out)
        : out_(out)
    {
    }
    void Put(char c)
    {
        if (size_ < out_.size()) {
            out_[size_++] = c;
        }
    }
    void Put(std::string_view text)
    {
        for (char c : text) {
            Put(c);
        }
    }
    [[nodiscard]] std::size_t Size() const { return size_; }

private:
    std::span<char> out_;
    std::size_t size_ = 0;
};

// Adds one unit in the last place to a run of decimal digits; digits[0] absorbs a carry.
void Increment(char* digits, std::size_t count)
{
    // Example: "0199" becomes "0200". For a run like "0999", the leading '0' slot takes the carry
    // and it becomes "1000".
    for (std::size_t i = count; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
}

std::size_t PadLeft(std::string_view digits, std::size_t width, char pad, std::span<char> out)
{
    Writer writer(out);
    // Padding is added only when the digits are shorter than width; longer digits are never cut.
    for (std::size_t i = digits.size(); i < width; ++i) {
        writer.Put(pad);
    }
    writer.Put(digits);
    return writer.Size();
}

} // namespace

std::size_t FormatFixed(float value, int decimals, std::span<char> out)
{
    Writer writer(out);
    if (std::isnan(value)) {
        writer.Put("NaN");
        return writer.Size();
    }
    if (std::isinf(value)) {
        writer.Put(value < 0.0f ? "-INF" : "INF");
        return writer.Size();
    }
    // Decimals are clamped to 0 through 9; -3 gives none, 12 gives nine.
    const auto places = static_cast<std::size_t>(std::clamp(decimals, 0, 9));
    char shortest[64];
    // Fixed format without a precision gives the shortest text that reads back to the same float.
    // The largest float has 39 whole digits, well within 64.
    const auto result = std::to_chars(
        shortest, shortest + sizeof shortest, std::fabs(value), std::chars_format::fixed);
    const std::string_view text(shortest, static_cast<std::size_t>(result.ptr - shortest));
    // With no point, find returns npos, so the minimum puts point at the end and the fraction is
    // empty.
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point < text.size() ? text.substr(point + 1) : "";

    // 80 covers the carry slot, up to 39 whole digits and 9 places.
    char digits[80];
    std::size_t count = 0;
    digits[count++] = '0'; // room for a carry out of the leading digit
    for (char c : whole) {
        digits[count++] = c;
    }
    for (std::size_t i = 0; i < places; ++i) {
        digits[count++] = i < fraction.size() ? fraction[i] : '0';
    }
    // Rounds half up on the text. For 2.675f with 2 places, the text is "2.675" and the digits are
    // "0267". The next digit is '5', so the digits become "0268", which prints as "2.68".
    if (fraction.size() > places && fraction[places] >= '5') {
        Increment(digits, count);
    }
    const std::size_t wholeEnd = count - places;
    std::size_t first = 0;
    // Leading zeros are stripped, keeping at least one whole digit. For 0.5 with no places, the
    // digits "00" round to "01", which prints as "1".
    while (first + 1 < wholeEnd && digits[first] == '0') {
        ++first;
    }
    // A negative value that rounds to all zeros prints without a minus sign; -0.004 with 2 places
    // gives "0.00".
    const bool zero = std::all_of(digits, digits + count, [](char c) { return c == '0'; });
    if (value < 0.0f && !zero) {
        writer.Put('-');
    }
    writer.Put(std::string_view(digits + first, wholeEnd - first));
    if (places > 0) {
        writer.Put('.');
        writer.Put(std::string_view(digits + wholeEnd, places));
    }
    return writer.Size();
}

std::size_t FormatInteger(std::int64_t value, std::span<char> out)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    Writer writer(out);
    writer.Put(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
    return writer.Size();
}

std::size_t FormatHex(std::uint32_t value, std::span<char> out)
{
    char text[12];
    const auto result = std::to_chars(text, text + sizeof text, value, 16);
    // Lowercase hex letters from to_chars are made uppercase.
    std::transform(
        text, result.ptr, text, [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
    // Padded to at least two digits: 0xA gives "0A", and 0x1FF stays "1FF".
    return PadLeft(
        std::string_view(text, static_cast<std::size_t>(result.ptr - text)), 2, '0', out);
}

std::size_t FormatZeroPadded3(std::uint32_t value, std::span<char> out)
{
    char text[12];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // Padded to at least three digits: 7 gives "007", and 1234 stays "1234".
    return PadLeft(
        std::string_view(text, static_cast<std::size_t>(result.ptr - text)), 3, '0', out);
}

} // namespace th
