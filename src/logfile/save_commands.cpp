#include "logfile/save_commands.h"

#include "logfile/file_names.h"
#include "logfile/header_compose.h"
#include "logfile/log_writer.h"
#include "logfile/text_export.h"

#include <algorithm>
#include <array>

namespace th {

namespace {

constexpr std::size_t kSnapshotFrames = 400;

std::span<const std::uint8_t> CountedFrames(const SaveSources& sources)
{
    return RangeBytes(sources.store, FrameRange{0, sources.frameCount});
}

WriteResult WriteComposedLog(const std::filesystem::path& target, FrameRange range, bool readLogger,
    LogFileState& state, const SaveSources& sources)
{
    std::array<std::uint8_t, kCalBlockSize> block{};
    const bool withCalibration = readLogger && ReadCalibrationBlock(sources.readCalibration, block);
    LogHeader header = state.header;
    ComposeHeader(header, state.currentComment, CommentRule::KeepWhenEmpty, withCalibration,
        sources.settings.analog, sources.connectedSerial);
    WriteResult result
        = WriteLogFile(target, header, block, RangeBytes(CountedFrames(sources), range));
    if (result.ok) {
        state.header = header;
        state.currentLogName = FileNameWithoutDirectory(target.string());
    }
    return result;
}

} // namespace

WriteResult SaveLog(const std::filesystem::path& target, SaveFileType type, FrameRange range,
    float timeZeroOffset, LogFileState& state, const SaveSources& sources, ExportEvents events)
{
    if (!IsLogType(type))
        return WriteTextExport(
            target, CountedFrames(sources), range, sources.settings, timeZeroOffset, events);
    return WriteComposedLog(target, range, true, state, sources);
}

FrameRange SnapshotRange(std::size_t frameCount, std::size_t reviewPosition)
{
    const std::size_t first = std::min(reviewPosition, frameCount);
    return {first, first + std::min(frameCount - first, kSnapshotFrames)};
}

WriteResult SaveSnapshot(const std::filesystem::path& target, std::size_t reviewPosition,
    LogFileState& state, const SaveSources& sources)
{
    const FrameRange range = SnapshotRange(sources.frameCount, reviewPosition);
    return WriteComposedLog(target, range, false, state, sources);
}

} // namespace th
