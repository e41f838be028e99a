#pragma once

#include "base/write_result.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace th {

// A recording the last run neither saved nor kept at exit (it was killed, crashed or lost its
// power), as its journal left it.
struct LeftRecording {
    std::filesystem::path kept; // the log made of the journal, in the recovery folder
    std::uint32_t records = 0;
    double seconds = 0.0; // from its first frame's time to its last one's
    std::string text; // what the offer says
};

// At start, before the first tick: the journal left behind becomes a log in the recovery folder
// (its whole records; the journal itself is gone after), to be offered once. None when there
// was no journal or it held no whole record (it is then removed).
[[nodiscard]] std::optional<LeftRecording> TakeLeftJournal(
    const std::filesystem::path& journal, const std::filesystem::path& recoveryFolder);

// "A recording of 12 minutes from 14:03 was not saved." (seconds under a minute and a half).
[[nodiscard]] std::string LeftRecordingText(double seconds, const std::tm& startLocal);

// Save it: the kept log written to target (whole or not at all), then gone from the recovery
// folder.
[[nodiscard]] WriteResult SaveLeftRecording(
    const LeftRecording& left, const std::filesystem::path& target);

// Discard: the kept log is removed.
void DiscardLeftRecording(const LeftRecording& left);

} // namespace th
