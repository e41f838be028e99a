/*
 * Turns a save request into a PreparedSave, which holds a write job plus the header and name the
 * state would take, and either runs it at once (SaveLog, SaveSnapshot) or leaves it for another
 * writer. Log types go through PrepareComposedLog, which composes a header from a copy of the
 * state's and passes the range's records to LogFileWork. Text types get a job that builds the
 * export from its own copy of the records when it runs. AdoptSave is the one step that writes to
 * the state, and it does so only after a log type was written successfully.
 */
#include "logfile/save_commands.h"

#include "logfile/file_names.h"
#include "logfile/header_compose.h"
#include "logfile/log_writer.h"
#include "logfile/text_export.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace th {

namespace {

constexpr std::size_t kSnapshotFrames = 400;

// Only the first frameCount records count as the log; RangeBytes trims further when the store
// holds fewer whole records.
std::span<const std::uint8_t> CountedFrames(const SaveSources& sources)
{
    return RangeBytes(sources.store, FrameRange{0, sources.frameCount});
}

PreparedSave PrepareComposedLog(const std::filesystem::path& target, FrameRange range,
    bool readLogger, const LogFileState& state, const SaveSources& sources)
{
    // The block is passed to LogFileWork either way; withCalibration is false for a snapshot
    // (readLogger false) or when the read reports failure.
    std::array<std::uint8_t, kCalBlockSize> block{};
    const bool withCalibration = readLogger && ReadCalibrationBlock(sources.readCalibration, block);
    PreparedSave save;
    save.logType = true;
    // A copy, so the state's header stays as it was until AdoptSave.
    save.header = state.header;
    ComposeHeader(save.header, state.currentComment, CommentRule::KeepWhenEmpty, withCalibration,
        sources.settings.analog, sources.connectedSerial);
    // The range is taken inside the counted frames, so a range reaching past frameCount is cut
    // there.
    save.work = LogFileWork(target, save.header, block, RangeBytes(CountedFrames(sources), range));
    save.logName = FileNameWithoutDirectory(target.string());
    return save;
}

// The markers of the range, numbered from its first record as the copied records are.
std::optional<std::vector<EventMarker>> MarkersOfRange(ExportEvents events, FrameRange range)
{
    // No events asked gives nullopt and no Event column; events with none in range still give an
    // empty vector, so the column stays.
    if (!events)
        return std::nullopt;
    std::vector<EventMarker> kept;
    for (EventMarker marker : *events) {
        // Range {100, 500}: a marker at record 120 becomes 20, while one at 500 is left out
        // because last is exclusive.
        if (marker.record < range.first || marker.record >= range.last)
            continue;
        marker.record -= static_cast<std::uint32_t>(range.first);
        kept.push_back(std::move(marker));
    }
    return kept;
}

FileWriter::Work TextExportWork(const std::filesystem::path& target, FrameRange range,
    float timeZeroOffset, const SaveSources& sources, ExportEvents events)
{
    // The records and the settings are copied into the job, and the range is restated over that
    // copy as 0 to size / kLogRecordSize.
    const std::span<const std::uint8_t> bytes = RangeBytes(CountedFrames(sources), range);
    // The text is built on the writer's side too: a long log's takes a while.
    return
        [target, records = std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
            settings = sources.settings, timeZeroOffset, markers = MarkersOfRange(events, range)] {
            // Markers were renumbered by MarkersOfRange, so they match this copy's indexes from 0.
            return WriteTextExport(target, records, FrameRange{0, records.size() / kLogRecordSize},
                settings, timeZeroOffset,
                markers ? ExportEvents(std::span<const EventMarker>(*markers)) : std::nullopt);
        };
}

WriteResult WritePrepared(const PreparedSave& save, LogFileState& state)
{
    // Runs the work on the calling thread, then adopts its result.
    const WriteResult result = save.work();
    AdoptSave(save, result, state);
    return result;
}

} // namespace

PreparedSave PrepareSave(const std::filesystem::path& target, SaveFileType type, FrameRange range,
    float timeZeroOffset, const LogFileState& state, const SaveSources& sources,
    ExportEvents events)
{
    if (IsLogType(type))
        return PrepareComposedLog(target, range, true, state, sources);
    // logType stays false, so AdoptSave never changes the state after a text export.
    PreparedSave save;
    save.work = TextExportWork(target, range, timeZeroOffset, sources, events);
    return save;
}

PreparedSave PrepareSnapshot(const std::filesystem::path& target, std::size_t reviewPosition,
    const LogFileState& state, const SaveSources& sources)
{
    const FrameRange range = SnapshotRange(sources.frameCount, reviewPosition);
    // readLogger false: a snapshot never reads the logger for a calibration block.
    return PrepareComposedLog(target, range, false, state, sources);
}

void AdoptSave(const PreparedSave& save, const WriteResult& result, LogFileState& state)
{
    // A failed write or a text export leaves the header and the name untouched.
    if (!result.ok || !save.logType)
        return;
    state.header = save.header;
    state.currentLogName = save.logName;
}

WriteResult SaveLog(const std::filesystem::path& target, SaveFileType type, FrameRange range,
    float timeZeroOffset, LogFileState& state, const SaveSources& sources, ExportEvents events)
{
    return WritePrepared(
        PrepareSave(target, type, range, timeZeroOffset, state, sources, events), state);
}

FrameRange SnapshotRange(std::size_t frameCount, std::size_t reviewPosition)
{
    // Clamping first to frameCount keeps frameCount - first from wrapping. With 1000 frames:
    // review 0 gives {0, 400}, review 900 gives {900, 1000}, review 1500 gives the empty {1000,
    // 1000}.
    const std::size_t first = std::min(reviewPosition, frameCount);
    return {first, first + std::min(frameCount - first, kSnapshotFrames)};
}

WriteResult SaveSnapshot(const std::filesystem::path& target, std::size_t reviewPosition,
    LogFileState& state, const SaveSources& sources)
{
    return WritePrepared(PrepareSnapshot(target, reviewPosition, state, sources), state);
}

} // namespace th
