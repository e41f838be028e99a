/*
 * Produces the engine and car state for any moment of a 75-second looping drive. stateAt folds the
 * time into the loop, picks the segment that covers it and works out the fraction f (0 to 1)
 * elapsed in that segment. It then fills one EngineState in a fixed order: motion, mode flags,
 * mixture, engine readings. The order matters because setModes reads the phase written by
 * setMotion, setMixture reads the flags from setModes, and sparkFor reads leanCruise and knockDeg.
 * Nothing is kept between calls, so the same millisecond always gives the same state.
 */
#include "sim/drive_script.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace th {

namespace {

// One stretch of the drive. Each paired field (rpm0/rpm1 and so on) is the value at startMs and at
// endMs, and the code interpolates between the two by f.
struct Segment {
    std::uint64_t startMs;
    std::uint64_t endMs;
    DrivePhase phase;
    double rpm0, rpm1, mph0, mph1, tps0, tps1, map0, map1;
    int gear;
};

// The segments must be contiguous and in time order, and the last must end at DriveScript::kLoopMs
// (75000), because segmentAt takes the first segment whose endMs lies past t.
constexpr std::array<Segment, 9> kSegments{{
    {0, 12000, DrivePhase::Idle, 800, 800, 0, 0, 0.45, 0.45, 33, 33, 0},
    {12000, 16000, DrivePhase::Launch, 1200, 2700, 0, 24, 1.4, 1.5, 62, 66, 1},
    {16000, 21000, DrivePhase::Shift, 1700, 2000, 24, 52, 1.2, 1.0, 55, 48, 3},
    {21000, 40000, DrivePhase::Cruise, 1900, 1950, 54, 57, 0.95, 0.95, 44, 46, 4},
    {40000, 41000, DrivePhase::TipIn, 2600, 3300, 57, 59, 1.0, 4.5, 60, 185, 3},
    {41000, 47000, DrivePhase::Pull, 3300, 6350, 59, 92, 4.5, 4.5, 190, 204.7, 3},
    {47000, 54000, DrivePhase::Decel, 3000, 1500, 92, 40, 0.45, 0.45, 22, 24, 4},
    {54000, 60000, DrivePhase::Coast, 1400, 800, 40, 0, 0.45, 0.45, 30, 33, 2},
    {60000, 75000, DrivePhase::Idle, 800, 800, 0, 0, 0.45, 0.45, 33, 33, 0},
}};

constexpr double kTwoPi = 6.283185307179586;
// Lean cruise holds only inside the Cruise segment (21000 to 40000), and there only from 24 s to
// 38 s.
constexpr std::uint64_t kLeanCruiseFromMs = 24000;
constexpr std::uint64_t kLeanCruiseToMs = 38000;
// The trouble-code window falls in the final idle, and the fan switches on from 1 s after it
// starts.
constexpr std::uint64_t kCodeFromMs = 62000;
constexpr std::uint64_t kCodeToMs = 67000;
// Knock starts 3 s into the Pull segment and lasts 2.5 s.
constexpr std::uint64_t kKnockFromMs = 44000;
constexpr std::uint64_t kKnockMs = 2500;

double lerp(double a, double b, double f)
{
    return a + (b - a) * f;
}
// A unit-amplitude sine with the given period in ms, used for small jitter. For example, t = 225
// with a period of 900 gives 1.
double wave(std::uint64_t t, double periodMs)
{
    return std::sin(kTwoPi * static_cast<double>(t) / periodMs);
}

const Segment& segmentAt(std::uint64_t t)
{
    // A linear search over nine segments. The fallback to the last segment needs t at or past
    // 75000, which the modulo in stateAt rules out.
    for (const Segment& s : kSegments) {
        if (t < s.endMs)
            return s;
    }
    return kSegments.back();
}

void setMotion(EngineState& e, const Segment& s, double f, std::uint64_t t)
{
    e.phase = s.phase;
    e.gear = s.gear;
    // Adds 12 RPM of jitter on a 900 ms period.
    e.rpm = lerp(s.rpm0, s.rpm1, f) + 12 * wave(t, 900);
    e.mph = lerp(s.mph0, s.mph1, f);
    e.tpsVolts = lerp(s.tps0, s.tps1, f);
    // Boost builds quickly once the throttle is wide open.
    const double spool = s.phase == DrivePhase::Pull ? std::min(1.0, f * 3) : f;
    // In Pull, spool reaches 1 a third of the way through (2 s of 6), so MAP climbs from 190 to
    // 204.7 kPa early and then holds, with 0.5 kPa of ripple.
    e.mapKpa = lerp(s.map0, s.map1, spool) + 0.5 * wave(t, 1300);
}

void setModes(EngineState& e, std::uint64_t t)
{
    const DrivePhase p = e.phase;
    e.powerEnrichment = p == DrivePhase::TipIn || p == DrivePhase::Pull;
    e.dfco = p == DrivePhase::Decel;
    // Enrichment and fuel cut-off come from different phases, so they never overlap. Closed loop
    // holds whenever neither is active.
    e.closedLoop = !e.powerEnrichment && !e.dfco;
    e.leanCruise = p == DrivePhase::Cruise && t >= kLeanCruiseFromMs && t < kLeanCruiseToMs;
    e.tccLocked = p == DrivePhase::Cruise;
    e.troubleCode = t >= kCodeFromMs && t < kCodeToMs;
    // The fan runs from 63000 ms to the end of the loop and for the first 4 s after the loop
    // wraps.
    e.fanOn = t >= kCodeFromMs + 1000 || t < 4000;
    // Knock is a half sine: 0 at 44000, a peak of 3 degrees at 45250, and 0 again at 46500.
    // Outside this window it keeps its default of 0.
    if (t >= kKnockFromMs && t < kKnockFromMs + kKnockMs)
        e.knockDeg = 3.0 * std::sin(kTwoPi / 2 * static_cast<double>(t - kKnockFromMs) / kKnockMs);
}

void setMixture(EngineState& e, std::uint64_t t)
{
    // The branch order sets priority: fuel cut-off beats enrichment, and enrichment beats lean
    // cruise.
    if (e.dfco) {
        e.widebandAfr = 21.5;
        e.targetAfr = 14.7;
        e.o2Volts = 0.04;
    } else if (e.powerEnrichment) {
        e.widebandAfr = 11.6 + 0.15 * wave(t, 700);
        e.targetAfr = 11.5;
        e.o2Volts = 0.88;
    } else if (e.leanCruise) {
        e.widebandAfr = 15.4 + 0.15 * wave(t, 1100);
        e.targetAfr = 15.5;
        e.o2Volts = 0.12;
    } else {
        e.widebandAfr = 14.7 + 0.35 * wave(t, 1100);
        e.targetAfr = 14.7;
        // The narrowband voltage moves against the wideband wave, between 0.07 and 0.83 V. It
        // reads high while the AFR is below 14.7.
        e.o2Volts = 0.45 - 0.38 * wave(t, 1100);
    }
}

double sparkFor(const EngineState& e, double f)
{
    switch (e.phase) {
    case DrivePhase::Idle:
        return 18;
    case DrivePhase::Launch:
        return 28;
    case DrivePhase::Shift:
        return 32;
    case DrivePhase::Cruise:
        return e.leanCruise ? 40 : 36;
    case DrivePhase::TipIn:
        return 28;
    case DrivePhase::Pull:
        // Timing falls from 26 to 22 degrees across the pull, minus the knock retard. At 45250 ms,
        // f is about 0.71 and knock is 3, so timing reads about 20.2.
        return 26 - 4 * f - e.knockDeg;
    case DrivePhase::Decel:
        return 14;
    case DrivePhase::Coast:
        return 20;
    }
    // Reached only for a value outside the enum.
    return 18;
}

double egtFor(DrivePhase p, double f)
{
    switch (p) {
    case DrivePhase::Idle:
        return 820;
    case DrivePhase::Launch:
        return 950;
    case DrivePhase::Shift:
        return 1000;
    case DrivePhase::Cruise:
        return 1080;
    case DrivePhase::TipIn:
        return 1150;
    case DrivePhase::Pull:
        return 1200 + 350 * f;
    case DrivePhase::Decel:
        return 1450 - 500 * f;
    case DrivePhase::Coast:
        return 900 - 60 * f;
    }
    return 820;
}

void setEngine(EngineState& e, double f, std::uint64_t t)
{
    // Load is MAP as a fraction of barometric pressure. At 204.7 kPa it is about 2.02.
    const double load = e.mapKpa / DriveScript::kBaroKpa;
    e.sparkDeg = sparkFor(e, f);
    e.egtF = egtFor(e.phase, f);
    e.coolantF = 192 + 4 * wave(t, DriveScript::kLoopMs);
    // Intake heat rises through the pull and falls back through the deceleration, adding up to 14
    // °F.
    const double heat = e.phase == DrivePhase::Pull ? f : e.phase == DrivePhase::Decel ? 1 - f : 0;
    e.iatF = 86 + 14 * heat + wave(t, 7000);
    // At 6350 RPM and a load of 2.02, 6.35 × 2.02 × 20 comes to about 256.6, which is capped at
    // 255.
    e.mafGps = std::min(255.0, e.rpm / 1000 * load * 20);
    // Injector time is zero under fuel cut-off, and enrichment stretches the pulse by 10 %.
    e.injectorMs = e.dfco ? 0 : (0.6 + 7.8 * load) * (e.powerEnrichment ? 1.1 : 1.0);
    e.vePercent = std::min(98.0, 30 + 30 * load);
    e.batteryVolts = (e.phase == DrivePhase::Idle ? 13.7 : 13.9) + 0.1 * wave(t, 5000);
    e.wastegatePercent = e.phase == DrivePhase::Pull ? 45 : e.phase == DrivePhase::TipIn ? 30 : 0;
}

} // namespace

EngineState DriveScript::stateAt(std::uint64_t ms)
{
    const std::uint64_t t = ms % kLoopMs;
    const Segment& s = segmentAt(t);
    // f is the elapsed fraction of the segment. Every segment has a nonzero length, so the
    // division is defined.
    const double f = static_cast<double>(t - s.startMs) / static_cast<double>(s.endMs - s.startMs);
    EngineState e;
    setMotion(e, s, f, t);
    setModes(e, t);
    setMixture(e, t);
    setEngine(e, f, t);
    return e;
}

} // namespace th
