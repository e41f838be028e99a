/*
 * Owns the gauge panel, the knock sound counter and the red line label, and writes the results of
 * the right-button gestures back into the shared settings. Setup turns settings into ranges and
 * bands, and each update may raise the knock counter that Timer500ms then plays out.
 */
#include "dash/dashboard.h"

#include "base/number_format.h"
#include "dash/warning_levels.h"

#include <algorithm>
#include <cmath>

namespace th {

Dashboard::Dashboard(Settings& settings, WarningSound& sound)
    : settings_(settings)
    , sound_(sound)
{
    // The panel is set up before the label text is composed, so the band and the label start from
    // the same red line.
    panel_.Setup(settings_);
    ShowRedLine();
}

PageVisibility Dashboard::GaugeSetup()
{
    // The choice is dropped first, so the panel set-up and the visibility both see the fallen-back
    // choice.
    DropCorrectionChoice(settings_);
    panel_.Setup(settings_);
    return VisibilityFrom(settings_);
}

void Dashboard::GaugeUpdate(const DecodedFrame& decoded, OperatingMode mode)
{
    if (panel_.Update(decoded, settings_, mode))
        knockSound_.Raise();
}

void Dashboard::ShowRedLine()
{
    FaceText& text = redLineLabel_.text;
    const std::span<char> out(text.chars);
    // The prefix is clipped to the buffer, and the number is written into whatever room is left;
    // the length is the sum of both.
    const std::size_t prefix = std::min(kRedLinePrefix.size(), out.size());
    std::copy_n(kRedLinePrefix.data(), prefix, out.data());
    text.length = prefix + FormatFixed(settings_.rpmWarningThreshold, 0, out.subspan(prefix));
}

void Dashboard::Gauge1MouseDown(MouseButton button)
{
    if (button != MouseButton::Right)
        return;
    ShowRedLine();
    redLineLabel_.visible = true;
}

void Dashboard::Gauge1MouseMoveInMeter(double value, bool rightButtonHeld)
{
    // Only a right-button drag with a finite value moves the red line.
    if (!rightButtonHeld || !std::isfinite(value))
        return;
    settings_.rpmWarningThreshold = RedLineFromPointer(value);
    // Band and label are refreshed together, so the gauge and the label never show different red
    // lines.
    panel_.SetRedLineBand(settings_.rpmWarningThreshold);
    ShowRedLine();
}

void Dashboard::Gauge1MouseUp(MouseButton)
{
    redLineLabel_.visible = false;
}

void Dashboard::Gauge4MouseMoveInMeter(double value, bool rightButtonHeld)
{
    if (!rightButtonHeld || !std::isfinite(value))
        return;
    settings_.knockWarningThreshold = KnockLevelFromPointer(value);
    panel_.SetKnockBand(settings_.knockWarningThreshold);
    // One tick of sound confirms the new level.
    knockSound_.Confirm();
}

bool Dashboard::Gauge11MouseDown(MouseButton button) const
{
    return button == MouseButton::Right;
}

PageVisibility Dashboard::LV8GaugeClick(int tag, const DecodedFrame& decoded, OperatingMode mode)
{
    // A tag out of range leaves the choice as it was, but the set-up and the update still run.
    if (tag >= 0 && tag < kCustomChoiceCount)
        settings_.lv8Gauge = tag;
    const PageVisibility shown = GaugeSetup();
    GaugeUpdate(decoded, mode);
    return shown;
}

} // namespace th
