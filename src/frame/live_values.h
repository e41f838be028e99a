#pragma once

#include <array>

namespace th {

// The engineering values of the frame on display. All start at 0.
struct LiveValues {
    float engineSpeed = 0.0f; // RPM
    float vehicleSpeed = 0.0f; // MPH
    float throttle = 0.0f; // V
    float coolant = 0.0f; // degF
    float engineLoad = 0.0f; // g/cyl
    float battery = 0.0f; // V
    float oxygen = 0.0f; // V
    float knockRetard = 0.0f; // deg
    float blockLearn = 0.0f;
    float integrator = 0.0f;
    float activeCell = 0.0f;
    float injectorPulseWidth = 0.0f; // ms
    float injectorDuty = 0.0f; // %
    float sparkAdvance = 0.0f; // deg
    float knockCounts = 0.0f;
    float crossCounts = 0.0f;
    float altCounter = 0.0f;
    float ecmAfr = 0.0f;
    float targetAfr = 0.0f;
    float idleAir = 0.0f;
    float programmedIdle = 0.0f; // RPM
    float wastegate = 0.0f; // %
    float intakeAir = 0.0f; // degF, or deg of commanded WOT spark
    float manifoldPressure = 0.0f; // kPa
    float boost = 0.0f; // psi at or above the barometer, inHg (negative) below
    float widebandAfr = 0.0f;
    float exhaustTemp = 0.0f; // degF
    float massAirflow = 0.0f; // g/s
    float input4 = 0.0f;
    float input5 = 0.0f;
    std::array<float, 5> analogVolts{};
    float frameTime = 0.0f; // s
    float engineCycleTime = 0.0f; // ms, 120 at 0 RPM
    float converterSlip = 0.0f; // %
};

// The tune and diagnostic fields; which of them are shown is up to DisplayRules.
struct TuneDebugValues {
    float correction = 0.0f; // nlTT_Correction
    float ve = 0.0f; // nlTT_VE
    float afterstart = 0.0f; // nlTT_Afterstart (after-start enrichment, or ethanol)
    float ethanol = 0.0f; // nlEthanolPct
    float density = 0.0f; // nlDensity
    float ve16 = 0.0f; // nl_VE16
    float synthAirflow = 0.0f; // nlSynthAirflow
    float mapIndex = 0.0f; // nlMapIndex
    float rpmIndex = 0.0f; // nlRpmIndex
    float offset = 0.0f; // nlOffset
    float stackTop = 0.0f; // nlStackTop
    float modeWord1 = 0.0f; // nlModeword1
};

// What the tune window receives with every decoded frame.
struct TuneFeed {
    float correction = 0.0f;
    float density = 0.0f;
    float manifoldPressure = 0.0f;
    float targetAfr = 0.0f;
    float widebandAfr = 0.0f;
    float ve = 0.0f;
    float engineSpeed = 0.0f;
    float throttle = 0.0f;
    int markerColumn = 0; // frame byte 21 x 256
    int markerRow = 0; // frame byte 33 x 256
    float offset = 0.0f;
};

} // namespace th
