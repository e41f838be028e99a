/*
 * Recovers a recording journal left when the console was killed. TakeLeftJournal sizes the journal
 * from its header and from its first and last frame times. It moves the journal and its marker
 * file into the recovery folder, naming them from the estimated start, and trims any record the
 * kill cut off. It also builds the message for the user. SaveLeftRecording later copies the kept
 * log and its markers to a chosen target and then drops the kept copy; DiscardLeftRecording just
 * removes both files.
 */
#include "logfile/left_recording.h"

#include "base/atomic_file.h"
#include "base/calibration_state.h"
#include "frame/frame_layout.h"
#include "logfile/exit_recovery.h"
#include "logfile/log_format.h"
#include "logfile/marker_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace th {

namespace {

namespace fs = std::filesystem;

// The journal measured: where records begin, how many whole records there are, and the first and
// last frame times in milliseconds.
struct JournalShape {
    std::uintmax_t dataStart = kLogHeaderSize;
    std::uint32_t records = 0;
    std::uint32_t firstMs = 0;
    std::uint32_t lastMs = 0;
};

std::uint32_t FrameTimeAt(std::ifstream& in, std::uintmax_t offset)
{
    std::array<char, kLogRecordSize> record{};
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(record.data(), record.size());
    return ReadU32(reinterpret_cast<const std::uint8_t*>(record.data()), frame_byte::kFrameTime);
}

std::optional<JournalShape> ReadShape(const fs::path& journal)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(journal, ec);
    std::ifstream in(journal, std::ios::binary);
    std::array<char, kLogHeaderSize> header{};
    if (ec || !in || !in.read(header.data(), header.size()))
        return std::nullopt;
    JournalShape shape;
    // Header byte 64 equal to 1 puts a kCalBlockSize calibration block between the header and the
    // records.
    if (header[64] == 1)
        shape.dataStart += kCalBlockSize;
    // Needs at least one whole record, so that records - 1 below cannot wrap.
    if (size < shape.dataStart + kLogRecordSize)
        return std::nullopt;
    // A trailing partial record is not counted, and the count is capped at kLogRecordLimit.
    shape.records = static_cast<std::uint32_t>(
        std::min<std::uintmax_t>((size - shape.dataStart) / kLogRecordSize, kLogRecordLimit));
    shape.firstMs = FrameTimeAt(in, shape.dataStart);
    shape.lastMs = FrameTimeAt(in, shape.dataStart + (shape.records - 1) * kLogRecordSize);
    return shape;
}

std::chrono::system_clock::time_point LastWritten(const fs::path& path)
{
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    // Without a modification time, the present moment serves as the end of the recording.
    if (ec)
        return std::chrono::system_clock::now();
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(written));
}

// The journal moves whole; a rename cannot reach another disk, so then it is copied.
bool MoveFile(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    // copy_file with default options fails when the target already exists.
    if (!fs::copy_file(from, to, ec))
        return false;
    fs::remove(from, ec);
    return true;
}

fs::path FreeName(const fs::path& folder, std::chrono::system_clock::time_point start)
{
    const std::string name = RecoveryFileName(start);
    fs::path path = folder / name;
    std::error_code ec;
    // Tries suffixes _2, _3 and so on until a name is free; the name comes from the start time, so
    // it sorts with the exit recovery files.
    for (int attempt = 2; fs::exists(path, ec); ++attempt)
        path = folder / (name.substr(0, name.size() - 4) + "_" + std::to_string(attempt) + ".dat");
    return path;
}

} // namespace

std::string LeftRecordingText(double seconds, const std::tm& startLocal)
{
    std::array<char, 8> clock{};
    const std::size_t n = std::strftime(clock.data(), clock.size(), "%H:%M", &startLocal);
    std::string length;
    // Under 90 seconds the length is given in seconds, with 1.4 giving "1 second"; 150 seconds
    // gives "3 minutes", since lround rounds 2.5 up.
    if (seconds < 90.0) {
        const long whole = std::lround(seconds);
        length = std::to_string(whole) + (whole == 1 ? " second" : " seconds");
    } else {
        length = std::to_string(std::lround(seconds / 60.0)) + " minutes";
    }
    return "A recording of " + length + " from " + std::string(clock.data(), n) + " was not saved.";
}

std::optional<LeftRecording> TakeLeftJournal(
    const fs::path& journal, const fs::path& recoveryFolder)
{
    std::error_code ec;
    if (!fs::exists(journal, ec))
        return std::nullopt;
    const auto shape = ReadShape(journal);
    if (!shape) {
        fs::remove(journal, ec);
        return std::nullopt;
    }
    LeftRecording left;
    left.records = shape->records;
    // A last frame time below the first, as after a counter wrap, gives a length of 0.
    left.seconds
        = shape->lastMs >= shape->firstMs ? (shape->lastMs - shape->firstMs) / 1000.0 : 0.0;
    // The journal went to the disk at least once a second up to its end.
    const auto start = LastWritten(journal)
        - std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(left.seconds));
    fs::create_directories(recoveryFolder, ec);
    left.kept = FreeName(recoveryFolder, start);
    if (!MoveFile(journal, left.kept))
        left.kept = journal; // offered where it is
    // The journal's markers go with it, as the kept log's marker file.
    if (const fs::path markers = MarkerFilePath(journal);
        left.kept != journal && fs::exists(markers, ec))
        (void)MoveFile(markers, MarkerFilePath(left.kept));
    // A record cut by the kill is no part of the log.
    fs::resize_file(
        left.kept, shape->dataStart + std::uintmax_t{left.records} * kLogRecordSize, ec);
    const std::time_t startTime = std::chrono::system_clock::to_time_t(start);
    std::tm local{};
    if (const std::tm* converted = std::localtime(&startTime))
        local = *converted;
    left.text = LeftRecordingText(left.seconds, local);
    return left;
}

WriteResult SaveLeftRecording(const LeftRecording& left, const fs::path& target)
{
    std::ifstream in(left.kept, std::ios::binary);
    if (!in) {
        // A kept file that can no longer be opened is reported as missing.
        const auto missing = std::make_error_code(std::errc::no_such_file_or_directory);
        return {false, left.kept.string(), missing.message(), missing};
    }
    const std::vector<std::uint8_t> bytes{
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    WriteResult result = WriteFileAtomically(target, {std::span<const std::uint8_t>(bytes)});
    if (result.ok)
        result = CopyMarkerFile(left.kept, target);
    // When the target is the kept file itself, nothing is discarded.
    if (result.ok && fs::path(left.kept) != target)
        DiscardLeftRecording(left);
    return result;
}

void DiscardLeftRecording(const LeftRecording& left)
{
    std::error_code ec;
    fs::remove(left.kept, ec);
    fs::remove(MarkerFilePath(left.kept), ec);
}

} // namespace th
