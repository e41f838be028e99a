#pragma once

#include "frame/channel_catalogue.h"
#include "settings/settings.h"

#include <string_view>

namespace th {

// Caption and unit of the main window's air temperature field, which shows the commanded
// WOT spark instead while that option is on.
struct AirTempFieldLabels {
    std::string_view caption;
    std::string_view unit;
};

[[nodiscard]] AirTempFieldLabels AirTempLabels(bool wotSpark);

// Rewrites the catalogue entries that follow the analog configuration: inputs 4 and 5
// (entries 0 and 1) by sensor type, the intake air / WOT spark entry (2), the wideband AFR
// and boost scales (3, 13) from the chart settings and the MAF scale top (6). Custom names are
// cut to the field sizes. Changes nothing else.
void ApplyAnalogSetup(ChannelCatalogue& catalogue, const Settings& settings);

} // namespace th
