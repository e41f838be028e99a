/*
 * Computes the covering drive's engine state at any time from its position in a repeating
 * 300-second pass, keeping no state between calls. Each of the 21 pressure steps is a leg: a 13.7
 * s RPM sweep, then a 0.5 s pressure ramp to the next step. The 1.8 s left after the 21 legs
 * carries the pressure from 185 back to 35 kPa at low RPM, and setSteadyRunning then derives the
 * other readings from RPM and pressure.
 */
#include "sim/covering_drive.h"

#include <algorithm>
#include <cmath>

namespace th {
namespace {

// 14200 ms per leg; 21 legs take 298200 ms of the 300000 ms loop.
constexpr std::uint64_t kLegMs = CoveringDrive::kSweepMs + CoveringDrive::kStepMs;

// Step 0 is 35 kPa and step 20 is 185 kPa; any larger step is held at 185.
double mapOfStep(int step)
{
    return CoveringDrive::kFirstMapKpa
        + CoveringDrive::kMapStepKpa * std::min(step, CoveringDrive::kMapSteps - 1);
}

// Throttle follows the load, so it moves no faster than the pressure does.
double throttleFor(double mapKpa)
{
    // 30 kPa gives 0.5 V and 200 kPa gives 4.5 V; 115 kPa gives 2.5 V.
    return std::clamp(0.5 + 4.0 * (mapKpa - 30.0) / 170.0, 0.0, 4.9);
}

// Must run after rpm and mapKpa are set, since speed, throttle, exhaust temperature, airflow and
// injector time are computed from them.
void setSteadyRunning(EngineState& e)
{
    e.phase = DrivePhase::Cruise;
    e.gear = 4;
    e.mph = e.rpm / 60;
    e.tpsVolts = throttleFor(e.mapKpa);
    e.coolantF = 192;
    e.iatF = 90;
    e.egtF = 900 + e.rpm / 10;
    e.closedLoop = true;
    e.o2Volts = 0.45;
    e.batteryVolts = 13.9;
    e.sparkDeg = 30;
    e.mafGps = std::min(255.0, e.rpm / 1000 * e.mapKpa / DriveScript::kBaroKpa * 20);
    e.injectorMs = 0.6 + 7.8 * e.mapKpa / DriveScript::kBaroKpa;
    e.targetAfr = 14.7;
    e.widebandAfr = 14.7;
}

} // namespace

EngineState CoveringDrive::stateAt(std::uint64_t ms)
{
    const std::uint64_t t = ms % kLoopMs;
    const int step = static_cast<int>(t / kLegMs);
    const std::uint64_t inLeg = t % kLegMs;
    EngineState e;
    if (step >= kMapSteps) {
        const double f = static_cast<double>(t - kMapSteps * kLegMs)
            / static_cast<double>(kLoopMs - kMapSteps * kLegMs);
        e.rpm = kLowRpm;
        e.mapKpa = mapOfStep(kMapSteps - 1) + (mapOfStep(0) - mapOfStep(kMapSteps - 1)) * f;
    } else if (inLeg < kSweepMs) {
        const double f = static_cast<double>(inLeg) / static_cast<double>(kSweepMs);
        const bool up = step % 2 == 0;
        // Even steps sweep up and odd steps down, so each sweep starts at the RPM where the one
        // before ended: at 20000 ms, step 1 has f of about 0.42, giving about 3798 RPM at 42.5
        // kPa.
        e.rpm = kLowRpm + (kHighRpm - kLowRpm) * (up ? f : 1 - f);
        e.mapKpa = mapOfStep(step);
    } else {
        const double f = static_cast<double>(inLeg - kSweepMs) / static_cast<double>(kStepMs);
        // During the ramp the RPM holds where the sweep ended.
        e.rpm = step % 2 == 0 ? kHighRpm : kLowRpm;
        // After the last step the pressure stays for the way back.
        e.mapKpa = mapOfStep(step) + (step + 1 < kMapSteps ? kMapStepKpa * f : 0.0);
    }
    setSteadyRunning(e);
    return e;
}

} // namespace th
