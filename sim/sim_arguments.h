#pragma once

#include "sim/sim_options.h"

#include <optional>
#include <string>
#include <vector>

namespace th {

// The command line of the tallyhawk-sim tool.
struct SimArguments {
    SimOptions options;
    std::string replayPath; // --replay: the log to load into options.replay
    std::string servedPath; // --served: every frame sent is appended to this file
    std::string trueVePath; // --true-ve: a calibration file, or "builtin"
    // --speed and --loop as given; applyReplayPace puts them into options.replay.
    std::optional<std::string> speed;
    bool loop = false;
    bool help = false;
    bool version = false; // --version with no firmware version after it: the program's own
    std::string error; // empty when the command line was understood
};

[[nodiscard]] SimArguments parseSimArguments(const std::vector<std::string>& args);

// The replay's pace, shared with the console's command line: --speed X (nothing: not given)
// and --loop, both meaningless without a log to replay. Empty when they fit; otherwise what
// is wrong, and the settings are left as they were.
[[nodiscard]] std::string applyReplayPace(
    bool replaying, const std::optional<std::string>& speed, bool loop, ReplaySettings& replay);
[[nodiscard]] std::string simUsage();

} // namespace th
