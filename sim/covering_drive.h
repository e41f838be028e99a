#pragma once

#include "sim/drive_script.h"

#include <cstdint>

namespace th {

// A drive that covers the map for VE tuning, as on a load-holding dynamometer: manifold
// pressure held in steps of 7.5 kPa from 35 to 185 kPa (each row of the default axes and the
// middle between rows), the engine swept slowly from 800 to 6000 RPM and back at each step,
// warm, in closed loop, without enrichment or fuel cut. One pass takes five minutes.
class CoveringDrive {
public:
    static constexpr double kFirstMapKpa = 35.0;
    static constexpr double kMapStepKpa = 7.5;
    static constexpr int kMapSteps = 21;
    static constexpr double kLowRpm = 800.0;
    static constexpr double kHighRpm = 6000.0;
    static constexpr std::uint64_t kSweepMs = 13700;
    static constexpr std::uint64_t kStepMs = 500; // from one pressure to the next
    // What is left of the five minutes brings the pressure back to the first step.
    static constexpr std::uint64_t kLoopMs = 300000;

    [[nodiscard]] static EngineState stateAt(std::uint64_t ms);
};

} // namespace th
