#pragma once

#include "sim/default_calibration.h"
#include "sim/drive_script.h"
#include "sim/true_ve.h"

namespace th {

// An engine fuelled by the calibration's VE map while its air follows the true VE: the ECM
// meters fuel for the VE it looks up, so the mixture is as much richer or leaner than the
// Target AFR map asks as the map is off. The closed loop makes up half of the error (at most
// 10 %) and reports it as its correction. Everything is worked out from the values as the
// frame will carry them (RPM in steps of 25, the target as its 16-bit field), so the frame
// tells the truth to the last bit.
void applyVeEngine(EngineState& state, const CalibrationImage& calibration, const TrueVe& truth);

} // namespace th
