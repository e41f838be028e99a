#pragma once

#include "base/modes.h"
#include "dash/gauge_face.h"
#include "dash/gauge_panel.h"
#include "dash/knock_sound.h"
#include "dash/page_visibility.h"
#include "dash/warning_sound.h"
#include "frame/decoded_frame.h"
#include "settings/settings.h"

#include <cstdint>

namespace th {

enum class MouseButton : std::uint8_t { Left, Right, Middle };

// lblRPMWarning: "RedLine = " and the red line, shown while the red line gesture runs.
struct RedLineLabel {
    bool visible = false;
    FaceText text;
};

// The "Gauge" page behind its widgets: gauge set-up and update, the knock warning and its
// sound, the right-button gestures on Gauge1 and Gauge4 and the custom gauge menu of Gauge11.
// The red line and the knock level stay in the settings in memory; the full settings write
// stores them.
class Dashboard {
public:
    static constexpr std::string_view kRedLinePrefix = "RedLine = ";

    Dashboard(Settings& settings, WarningSound& sound);

    // Gauge set-up: at start-up, when the custom choice changes and whenever the settings or
    // the analog configuration are applied. May drop choices of the correction channel.
    PageVisibility GaugeSetup();
    // After every decoded frame, on ticks without a frame and for every reviewed frame.
    void GaugeUpdate(const DecodedFrame& decoded, OperatingMode mode);
    // The warning sound step of Timer_500ms.
    void Timer500ms() { knockSound_.Step(sound_); }

    void Gauge1MouseDown(MouseButton button);
    // value: the value under the pointer while a mouse button is held over the gauge.
    void Gauge1MouseMoveInMeter(double value, bool rightButtonHeld);
    void Gauge1MouseUp(MouseButton button);
    void Gauge4MouseMoveInMeter(double value, bool rightButtonHeld);
    // True: open PopupMenu1 at the mouse pointer.
    [[nodiscard]] bool Gauge11MouseDown(MouseButton button) const;
    // A PopupMenu1 item with its Tag: the choice, then the set-up and the update.
    PageVisibility LV8GaugeClick(int tag, const DecodedFrame& decoded, OperatingMode mode);
    // The one checked item of PopupMenu1 (its Tag).
    [[nodiscard]] int CheckedMenuItem() const { return settings_.lv8Gauge; }

    [[nodiscard]] const GaugePanel& Panel() const { return panel_; }
    [[nodiscard]] const GaugeFace& Face(int number) const { return panel_.Face(number); }
    [[nodiscard]] const RedLineLabel& RpmWarningLabel() const { return redLineLabel_; }
    [[nodiscard]] const KnockSound& Knock() const { return knockSound_; }

private:
    void ShowRedLine();

    Settings& settings_;
    WarningSound& sound_;
    GaugePanel panel_;
    KnockSound knockSound_;
    RedLineLabel redLineLabel_;
};

} // namespace th
