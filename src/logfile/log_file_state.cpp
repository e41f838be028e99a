/*
 * Builds the fixed-length comment: the initial text padded with spaces, the header's comment laid
 * over its start, and the short prefix used as the label.
 */
#include "logfile/log_file_state.h"

namespace th {

std::string LogFileState::InitialComment()
{
    std::string comment(LogHeader::kInitialComment);
    comment.resize(kCommentLength, ' ');
    return comment;
}

void LogFileState::CommentFromHeader()
{
    currentComment = InitialComment();
    currentComment.replace(0, kLogCommentLength, header.Comment());
}

std::string LogFileState::CommentLabel() const
{
    return currentComment.substr(0, kCommentLabelLength);
}

} // namespace th
