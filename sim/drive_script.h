#pragma once

#include <cstdint>

namespace th {

enum class DrivePhase { Idle, Launch, Shift, Cruise, TipIn, Pull, Decel, Coast };

// What the engine and the car are doing at one moment of the scripted drive.
struct EngineState {
    DrivePhase phase = DrivePhase::Idle;
    double rpm = 0;
    double mph = 0;
    double tpsVolts = 0;
    double mapKpa = 0;
    double coolantF = 0;
    double iatF = 0;
    double widebandAfr = 0;
    double targetAfr = 0;
    double egtF = 0;
    double mafGps = 0;
    double injectorMs = 0;
    double sparkDeg = 0;
    double knockDeg = 0;
    double o2Volts = 0;
    double batteryVolts = 0;
    double vePercent = 0;
    double wastegatePercent = 0;
    int gear = 0; // 0: park or neutral
    bool closedLoop = false;
    bool leanCruise = false;
    bool dfco = false;
    bool powerEnrichment = false;
    bool tccLocked = false;
    bool fanOn = false;
    bool troubleCode = false;
    // The closed-loop correction byte as the frame carries it (128: none); negative: the
    // composer derives one from the oxygen sensor.
    int correctionByte = -1;
};

// A drive that loops: idle, pull away, cruise on lean cruise, a wide-open-throttle pull to
// about 6300 RPM at 15 psi of boost with a little knock, a coasting deceleration on fuel
// cut-off, and idle again with a trouble code showing for a few seconds.
class DriveScript {
public:
    static constexpr std::uint64_t kLoopMs = 75000;
    static constexpr double kBaroKpa = 101.3;

    [[nodiscard]] static EngineState stateAt(std::uint64_t ms);
    [[nodiscard]] static std::uint64_t cycleOf(std::uint64_t ms) { return ms / kLoopMs; }
};

} // namespace th
