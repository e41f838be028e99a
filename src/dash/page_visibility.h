#pragma once

#include "settings/settings.h"

#include <string_view>

namespace th {

// What the gauge set-up decides about fields of the other pages: the Qt layer applies it to
// the Data and Graph pages and to the two menus.
struct PageVisibility {
    bool tuneFields = false; // nlTT_Correction and nlTT_VE
    bool afrCorrectionItems = false; // "AFR Correction" in the chart menu and in PopupMenu1
    int chartChannelCount = 22; // channels the charts may pick (23 with the correction channel)
    bool afterstartShown = false; // nlTT_Afterstart
    std::string_view afterstartCaption = "AfterStart"; // or "Ethanol"
    std::string_view ecmAfrCaption = "ECM AFR"; // ECM_AFRLabel, "QV-R AFR" with QV-R
    std::string_view o2ccCaption = "X-Counts"; // O2CC_Label, "QV-R MAP" with QV-R
    // The debug fields of the Data page, plus nlMAF_Ctr, nlNTPSLD, nlAstlTimer and the texts
    // "Anti-Stall Active" and "MAF Lock Active".
    bool debugFields = false;
    bool slipField = false; // NumLabG2A ("CS%") on the Graph page: any gear ratio set
};

[[nodiscard]] PageVisibility VisibilityFrom(const Settings& settings);

// Without the correction channel the custom gauge choice 4 falls back to 0. (The charts drop
// it through ChartChannels::ApplyAvailability.)
void DropCorrectionChoice(Settings& settings);

} // namespace th
