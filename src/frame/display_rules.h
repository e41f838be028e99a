#pragma once

#include "settings/settings.h"
#include "settings/settings_apply.h"

namespace th {

// Which optional fields the settings show, and how two fields are labelled.
struct DisplayRules {
    bool spoolcraft = false;
    bool mafRange3 = false;
    bool tuneFields = false; // nlTT_Correction, nlTT_VE, the "AFR Correction" choices
    bool afterstartShown = false; // nlTT_Afterstart
    bool afterstartIsEthanol = false; // labelled "Ethanol" instead of "AfterStart"
    bool debugFields = false; // DebugModeEnabled
    bool qvr = false; // QV-R labels and values
    bool slipShown = false; // any gear ratio non-zero
    bool wotSpark = false;
};

[[nodiscard]] inline DisplayRules RulesFromSettings(const Settings& settings)
{
    DisplayRules rules;
    rules.spoolcraft = settings.debug.spoolcraft != 0;
    rules.mafRange3 = settings.analog.mafRangeIndex == 3;
    rules.tuneFields = CorrectionAvailable(settings);
    rules.afterstartShown = rules.tuneFields;
    rules.afterstartIsEthanol = !rules.spoolcraft && rules.mafRange3;
    rules.debugFields = settings.debug.debugModeEnabled;
    rules.qvr = settings.debug.qvr;
    rules.slipShown = settings.ratioLowGear != 0.0f || settings.ratioMidGear != 0.0f
        || settings.ratioHighGear != 0.0f;
    rules.wotSpark = settings.analog.wotSpark;
    return rules;
}

} // namespace th
