/*
 * Builds the trouble-code page and the window title from an active-code mask. With no reportable
 * code it shows the caller's normal title and one "No Trouble Codes" row. Otherwise it shows the
 * fixed alert title and the code texts from bit 0 upward, up to 24 rows. The returning builder
 * wraps the in-place one, and TroubleCodeNumbers runs the builder and keeps each row's text before
 * " - ".
 */
#include "codes/trouble_code_view.h"

#include "codes/dtc_texts.h"

namespace th {

namespace {

constexpr std::uint32_t kNeverReported = std::uint32_t{1} << 24;

} // namespace

bool AnyTroubleCode(std::uint32_t dtcMask)
{
    return (dtcMask & ~kNeverReported) != 0;
}

TroubleCodeView BuildTroubleCodeView(std::uint32_t dtcMask, std::string_view titleText)
{
    TroubleCodeView view;
    BuildTroubleCodeView(dtcMask, titleText, view);
    return view;
}

void BuildTroubleCodeView(std::uint32_t dtcMask, std::string_view titleText, TroubleCodeView& view)
{
    view.rows.fill({});
    view.codeCount = 0;
    if (!AnyTroubleCode(dtcMask)) {
        view.title = titleText;
        view.rows[0] = kNoTroubleCodesText;
        return;
    }
    view.title = kTroubleCodesTitle;
    // Bit 24 is cleared here as well, so code 108 is never listed even when other codes are
    // active.
    dtcMask &= ~kNeverReported;
    for (int bit = 0; bit < DtcTextTable::kCount && view.codeCount < kTroubleCodeRows; ++bit) {
        if ((dtcMask >> bit) & 1U)
            view.rows[static_cast<std::size_t>(view.codeCount++)] = DTC_Texts[bit];
    }
}

std::string TroubleCodeNumbers(std::uint32_t dtcMask)
{
    std::string numbers;
    const TroubleCodeView view = BuildTroubleCodeView(dtcMask, {});
    for (int row = 0; row < view.codeCount; ++row) {
        const std::string_view text = view.rows[static_cast<std::size_t>(row)];
        if (!numbers.empty())
            numbers.push_back(' ');
        // "45 - Oxygen Sensor..." gives "45". A row without " - " is kept whole, because find then
        // returns npos.
        numbers.append(text.substr(0, text.find(" - ")));
    }
    return numbers;
}

} // namespace th
