#pragma once

#include <filesystem>
#include <string>

namespace th {

class RunCompare;

// What loading a second log as a ghost run did.
struct GhostLoad {
    bool loaded = false;
    // Why nothing was loaded, or what of a damaged log was left out; empty for a sound log.
    std::string message;
};

// Reads a log beside the store as the ghost run, through the log reader the Load command uses,
// and aligns it on time zero. A file that is missing, unreadable, not a log or without a whole
// record changes nothing: the main run and any ghost already held stay as they are.
[[nodiscard]] GhostLoad LoadGhostLog(const std::filesystem::path& path, RunCompare& compare);

} // namespace th
