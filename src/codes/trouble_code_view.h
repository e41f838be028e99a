#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace th {

inline constexpr int kTroubleCodeRows = 24;
inline constexpr std::string_view kTroubleCodesTitle
    = "Tallyhawk Console  Trouble Codes Detected!!  Press F2 to view";
inline constexpr std::string_view kNoTroubleCodesText = "      No Trouble Codes";

// What the trouble-code page and the window title show for one active-code mask.
struct TroubleCodeView {
    std::string title;
    // Texts of the listed codes from row 0 on, then empty rows. The texts live as long as the
    // program (they come from DTC_Texts or are literals).
    std::array<std::string_view, kTroubleCodeRows> rows{};
    int codeCount = 0; // codes listed, at most kTroubleCodeRows
};

// Any code active. Bit 24 (code 108) never counts.
[[nodiscard]] bool AnyTroubleCode(std::uint32_t dtcMask);

// The whole page for a refresh: every row is set, so a code that went away leaves no stale
// row behind even while other codes stay active. titleText is the window's normal title.
[[nodiscard]] TroubleCodeView BuildTroubleCodeView(
    std::uint32_t dtcMask, std::string_view titleText);
// The same into a view kept by the caller, reusing its title's storage (every third tick).
void BuildTroubleCodeView(std::uint32_t dtcMask, std::string_view titleText, TroubleCodeView& view);

// The numbers of a mask's codes, as the page lists them, one space between: "12 45".
[[nodiscard]] std::string TroubleCodeNumbers(std::uint32_t dtcMask);

} // namespace th
