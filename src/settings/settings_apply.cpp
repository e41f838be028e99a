#include "settings/settings_apply.h"

#include "settings/frame_rate.h"
#include "settings/port_box.h"

#include <algorithm>

namespace th {

namespace {

// The frame rate is only raised here; the poll timer limits it to 18 itself.
void ApplyFrameRate(CommSettings& comm)
{
    if (comm.frameRate < kFrameRateMin)
        comm.frameRate = kFrameRateMin;
}

// The port box shows Port + 1 and its change handler runs on what it shows: a Port outside
// the box's range becomes the port the box then shows, so the box and the file agree.
void ApplyPort(CommSettings& comm)
{
    (void)CSpinEdit1Change(std::min(comm.port, kPortBoxMax) + 1, comm);
}

void ApplyAnalog(AnalogConfig& analog)
{
    analog.ecmReferenceVoltage = ClampReferenceVoltage(analog.ecmReferenceVoltage);
    for (int& type : analog.sensorType)
        type &= 0xFF;
    // Negative values are refused too: the smoothing picks an entry of a four-entry list.
    for (int& smoothing : analog.smoothing) {
        if (smoothing < 0 || smoothing > kMaxSmoothing)
            smoothing = 0;
    }
}

// The correction gauge exists only where the logger sends the correction; values outside the
// menu would pick no item at all.
void ApplyCustomGauge(Settings& settings)
{
    const int limit = CorrectionAvailable(settings) ? kAfrCorrectionGauge : kAfrCorrectionGauge - 1;
    if (settings.lv8Gauge < 0 || settings.lv8Gauge > limit)
        settings.lv8Gauge = 0;
}

// A chart channel picks an entry of the channel catalogue; an unknown one takes that chart's
// default instead of reaching past the catalogue.
void ApplyChartChannels(Settings& settings)
{
    const Settings defaults;
    for (std::size_t i = 0; i < settings.graphChannel.size(); ++i) {
        int& channel = settings.graphChannel[i];
        if (channel < 0 || channel >= kCatalogueSize)
            channel = defaults.graphChannel[i];
    }
}

} // namespace

bool CorrectionAvailable(const Settings& settings)
{
    return settings.debug.spoolcraft != 0 || settings.analog.mafRangeIndex == kMafRangeSynthetic;
}

void ApplySettingValues(Settings& settings, SettingsState& state)
{
    ApplyPort(settings.comm);
    ApplyFrameRate(settings.comm);
    ApplyAnalog(settings.analog);
    ApplyCustomGauge(settings);
    ApplyChartChannels(settings);
    state.analogFromLog = false;
}

} // namespace th
