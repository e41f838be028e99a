#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace th::log_tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

// Runs the command line (without the program name); messages go to err, reports to out.
[[nodiscard]] int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace th::log_tool
