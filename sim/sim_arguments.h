#pragma once

#include "sim/sim_options.h"

#include <string>
#include <vector>

namespace th {

// The command line of the tallyhawk-sim tool.
struct SimArguments {
    SimOptions options;
    std::string replayPath; // --replay: the log to load into options.replay
    bool help = false;
    std::string error; // empty when the command line was understood
};

[[nodiscard]] SimArguments parseSimArguments(const std::vector<std::string>& args);
[[nodiscard]] std::string simUsage();

} // namespace th
