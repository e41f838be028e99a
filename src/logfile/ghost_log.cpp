#include "logfile/ghost_log.h"

#include "logfile/file_names.h"
#include "logfile/log_header.h"
#include "logfile/log_loader.h"
#include "logfile/marker_file.h"
#include "record/frame_store.h"
#include "record/run_compare.h"

#include <system_error>
#include <vector>

namespace th {

GhostLoad LoadGhostLog(const std::filesystem::path& path, RunCompare& compare)
{
    const std::string name = FileNameWithoutDirectory(path.string());
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return {false, "No such file: " + name};
    LogHeader header;
    std::vector<std::uint8_t> records(static_cast<std::size_t>(kStoreRecords) * kRecordSize);
    const LoadResult result = LoadLogFile(path, header, records);
    if (!result.opened)
        return {false, result.StatusText()};
    if (result.NotALog())
        return {false, name + " is not a log file: no ghost loaded"};
    if (result.recordCount == 0) {
        const std::string why = result.StatusText();
        return {false, why.empty() ? name + " holds no frames: no ghost loaded" : why};
    }
    records.resize(result.recordCount * kRecordSize);
    records.shrink_to_fit();
    // As a loaded log: the duty ratios from each record's own fields.
    RecomputeDutyRatios(records);
    // Its markers come along, for aligning the runs on them; a sidecar's bad lines only cost
    // those markers.
    MarkerFileRead markers = ReadMarkerFile(path, static_cast<std::uint32_t>(result.recordCount));
    compare.AdoptGhost(std::move(records), name, std::move(markers.markers));
    return {true, result.StatusText()};
}

} // namespace th
