#pragma once

#include "base/modes.h"
#include "dash/gauge_face.h"
#include "dash/gauge_table.h"
#include "frame/decoded_frame.h"
#include "settings/settings.h"

#include <array>
#include <span>

namespace th {

// The eleven needle gauges of the "Gauge" page as values and texts, so that the widgets only
// copy what they are given. Every text lives in fixed storage: the per-frame update never
// allocates.
class GaugePanel {
public:
    GaugePanel();

    // Ranges and bands from the settings (the custom choice, the O2 setting, the MAF range,
    // the knock level and the red line). The knock gauge's background returns to button face.
    void Setup(const Settings& settings);

    // Needles, value texts and captions from the frame on display. Returns true when the knock
    // warning holds: level above 0, monitoring or recording, and retard strictly above the
    // level; the knock gauge's background is then red.
    bool Update(const DecodedFrame& decoded, const Settings& settings, OperatingMode mode);

    // Gauge1: orange from the red line for 500 RPM, red above.
    void SetRedLineBand(float redLine);
    // Gauge4: one degree from the level, red above 0; 0 ... 1 in grey otherwise.
    void SetKnockBand(float level);

    // number 1 ... 11 (Gauge1 ... Gauge11).
    [[nodiscard]] const GaugeFace& Face(int number) const;
    [[nodiscard]] std::span<const GaugeFace, kGaugeCount> Faces() const { return faces_; }

private:
    GaugeFace& At(int number);
    void SetInjectorBand(float cycleTime);
    void ComposeRangeTexts(const Settings& settings);
    void UpdateFixedGauges(const LiveValues& live);
    void UpdateO2(const LiveValues& live, const Settings& settings);
    void UpdateBoost(float boost);
    void UpdateInjector(const LiveValues& live);
    void UpdateCustom(const DecodedFrame& decoded, const Settings& settings);
    [[nodiscard]] bool KnockWarning(float retard, float level, OperatingMode mode);

    std::array<GaugeFace, kGaugeCount> faces_;
};

// Writes value with the decimals, then the unit, into text.
void ComposeFaceText(FaceText& text, float value, int decimals, std::string_view unit);

} // namespace th
