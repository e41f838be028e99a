#pragma once

#include <string_view>

namespace th {

// A catalogue text without the padding spaces of its fixed field.
[[nodiscard]] constexpr std::string_view TrimmedRight(std::string_view text)
{
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

} // namespace th
