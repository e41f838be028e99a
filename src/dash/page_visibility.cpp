/*
 * Derives the visibility and captions of the other pages from the display rules of the settings,
 * and drops the correction choice of the custom gauge when the correction channel is not
 * available.
 */
#include "dash/page_visibility.h"

#include "dash/gauge_table.h"
#include "frame/display_rules.h"
#include "settings/settings_apply.h"

namespace th {
namespace {

// The correction channel's index, so counting it gives 23 channels and leaving it out gives 22.
constexpr int kCorrectionChannel = 22;

} // namespace

PageVisibility VisibilityFrom(const Settings& settings)
{
    const DisplayRules rules = RulesFromSettings(settings);
    PageVisibility shown;
    shown.tuneFields = rules.tuneFields;
    shown.afrCorrectionItems = rules.tuneFields;
    // Example: with the tune fields shown the charts may pick 23 channels, without them 22.
    shown.chartChannelCount = rules.tuneFields ? kCorrectionChannel + 1 : kCorrectionChannel;
    shown.afterstartShown = rules.afterstartShown;
    shown.afterstartCaption = rules.afterstartIsEthanol ? "Ethanol" : "AfterStart";
    shown.ecmAfrCaption = rules.qvr ? "QV-R AFR" : "ECM AFR";
    shown.o2ccCaption = rules.qvr ? "QV-R MAP" : "X-Counts";
    shown.debugFields = rules.debugFields;
    shown.slipField = rules.slipShown;
    return shown;
}

void DropCorrectionChoice(Settings& settings)
{
    // Only choice 4 is touched; every other choice stays as it is.
    if (!CorrectionAvailable(settings)
        && settings.lv8Gauge == static_cast<int>(CustomGaugeChoice::AfrCorrection))
        settings.lv8Gauge = static_cast<int>(CustomGaugeChoice::Lv8);
}

} // namespace th
