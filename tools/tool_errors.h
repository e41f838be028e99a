/*
 * Print one tallyhawk-log error line to the given stream and return its exit code; a usage error
 * also points to --help.
 */
#pragma once

#include "log_tool.h"

#include <ostream>
#include <string_view>

namespace th::log_tool {

inline int UsageError(std::ostream& err, std::string_view message)
{
    err << "tallyhawk-log: " << message << "\nRun \"tallyhawk-log --help\" for usage.\n";
    return kExitUsage;
}

inline int InputError(std::ostream& err, std::string_view message)
{
    err << "tallyhawk-log: " << message << '\n';
    return kExitBadInput;
}

} // namespace th::log_tool
