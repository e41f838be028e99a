#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

// Runs the command line (without the program name); messages go to err, reports to out.
// liveProgress: err is a terminal, where a progress line is rewritten in place as work goes on;
// anywhere else (a file, a pipe) only its final state is written, as one line.
[[nodiscard]] int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
    bool liveProgress = false);

} // namespace th::log_tool
