/*
 * Fills the header fields a writer sets over bytes that otherwise carry over; an empty comment is
 * written only under SpacesWhenEmpty.
 */
#include "logfile/header_compose.h"

namespace th {

void ComposeHeader(LogHeader& header, std::string_view comment, CommentRule rule,
    bool calibrationFollows, const AnalogConfig& analog, std::uint16_t connectedSerial)
{
    if (!comment.empty() || rule == CommentRule::SpacesWhenEmpty)
        header.SetComment(comment);
    header.SetCalibrationFlag(calibrationFollows);
    header.SetAnalog(analog);
    header.SetSerial(connectedSerial);
}

} // namespace th
