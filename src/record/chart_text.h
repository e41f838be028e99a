#pragma once

#include <string_view>

namespace th {

// A catalogue text without the padding spaces of its fixed field.
[[nodiscard]] constexpr std::string_view TrimmedRight(std::string_view text)
{
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// A catalogue text without padding either side (some long names start with a space).
[[nodiscard]] constexpr std::string_view TrimmedText(std::string_view text)
{
    const std::string_view right = TrimmedRight(text);
    const auto first = right.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : right.substr(first);
}

} // namespace th
