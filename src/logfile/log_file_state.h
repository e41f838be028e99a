#pragma once

#include "logfile/log_header.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace th {

// The log file state kept for the whole run: the header buffer that every save composes on and
// every load reads into, the current comment, the names shown for the log in memory, and the
// serial number of the last loaded log (the connected logger's own lives with the link).
struct LogFileState {
    static constexpr std::size_t kCommentLength = 75;
    static constexpr std::size_t kCommentLabelLength = 55;
    static constexpr std::string_view kNoLogName = "No LogFile";
    static constexpr std::string_view kDefaultSaveName = "LogFile";

    // " --==LogComment==--" followed by spaces up to 75 characters.
    [[nodiscard]] static std::string InitialComment();

    // Header bytes 0-63 over the initial comment; the last 11 characters are spaces.
    void CommentFromHeader();
    // The first 55 characters, for the main window's comment label.
    [[nodiscard]] std::string CommentLabel() const;

    LogHeader header = LogHeader::Initial();
    std::string currentComment = InitialComment();
    std::string currentLogName{kNoLogName}; // without directory
    std::string saveDialogName{kDefaultSaveName}; // full path after a load or quick save
    std::uint16_t loadedSerial = 0;
    bool busy = false; // a file dialog and the steps after it are running
    // The CSV export adds the "Event" column of the log's markers (for this run only).
    bool exportEvents = false;
};

} // namespace th
