#pragma once

#include "logfile/log_header.h"
#include "settings/analog_config.h"

#include <cstdint>
#include <string_view>

namespace th {

// What an empty comment does to header bytes 0-63.
enum class CommentRule {
    KeepWhenEmpty, // Save and snapshot: the bytes of the last log loaded or saved stay
    SpacesWhenEmpty, // quick save: 64 spaces
};

// Fills the header fields a writer sets, on top of what the header already holds (reserved
// bytes carry over). The serial number is the connected logger's: 0 with the flag set when
// no logger has been connected since start-up. A loaded log's serial number is never stored.
void ComposeHeader(LogHeader& header, std::string_view comment, CommentRule rule,
    bool calibrationFollows, const AnalogConfig& analog, std::uint16_t connectedSerial);

} // namespace th
