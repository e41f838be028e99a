#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace th {

inline constexpr int kTableCells = 17;
inline constexpr int kTableCount = 13;
inline constexpr int kParamCount = 34;
inline constexpr std::size_t kParamNameLength = 24;

// One one-row table of the image. Axis labels are fixed texts, not values from the image.
struct CalTableInfo {
    int address = 0;
    int count = kTableCells;
    float lower = 0.0f;
    float upper = 0.0f;
    int code = 0;
    std::array<std::string_view, kTableCells> axisLabels{};
    std::string_view title; // the grid's hint
    std::string_view header; // the grid's top-left cell
};

// A parameter's name as stored: one leading space, filled up with spaces to 24 characters.
class CalParamName {
public:
    template <std::size_t N> consteval CalParamName(const char (&name)[N])
    {
        static_assert(N <= kParamNameLength, "a parameter name takes at most 23 characters");
        text_.fill(' ');
        for (std::size_t i = 0; i + 1 < N; ++i)
            text_[i + 1] = name[i];
    }
    [[nodiscard]] constexpr std::string_view view() const { return {text_.data(), text_.size()}; }

private:
    std::array<char, kParamNameLength> text_{};
};

struct CalParamInfo {
    int index = 0; // the byte in the parameter block
    CalParamName name;
    float lower = 0.0f;
    float upper = 0.0f;
    int decimals = 0;
    int code = 0;
};

// In table-number and block-index order.
[[nodiscard]] std::span<const CalTableInfo, kTableCount> CalTables();
[[nodiscard]] std::span<const CalParamInfo, kParamCount> CalParams();

// A parameter's name without the leading space and the filling.
[[nodiscard]] std::string_view TrimmedParamName(const CalParamInfo& param);

} // namespace th
