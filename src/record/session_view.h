#pragma once

#include "codes/trouble_code_view.h"
#include "record/modes.h"

namespace th {

// What the main window shows of a session besides the shell's texts: the frame displays, the
// trouble-code page, the mode buttons and the port box. The Qt layer implements it.
class SessionView {
public:
    virtual ~SessionView() = default;
    // A frame was decoded: gauges and data page show it.
    virtual void showFrame() { }
    // A tick without a complete frame: the gauges again with the values already shown.
    virtual void showGaugesAgain() { }
    virtual void showTroubleCodes(const TroubleCodeView& /*view*/) { }
    virtual void showModeButtons(OperatingMode /*mode*/) { }
    virtual void enablePortBox(bool /*enabled*/) { }
    virtual void showBarometerHint(float /*kpa*/) { }
    // The settings were read again (at a connection start): show the values in force.
    virtual void settingsApplied() { }
    virtual void calibrationChanged() { }
};

} // namespace th
