/*
 * Loads a saved log for replay and serves its records as logger frames. LoadReplayLog sizes a
 * buffer from the file and lets the log loader fill it. It refuses bad or foreign content, then
 * keeps the records with the serial number and calibration. ReplayCursor turns record times into
 * an offset table that never decreases, with one period per pass. frameAt maps a request time onto
 * a pass and the nearest record, and builds the frame from that record with a shifted time.
 */
#include "sim/replay_log.h"

#include "logfile/log_format.h"
#include "logfile/log_header.h"
#include "logfile/log_loader.h"
#include "sim/drive_script.h"
#include "sim/frame_composer.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace th {

namespace {

// A log whose records all carry one time still needs a pace: the console's default poll.
constexpr double kFallbackGapMs = 55;
constexpr std::size_t kTimeByte = 5;

std::string Refusal(const LoadResult& result, const LogHeader& header)
{
    // The checks run in order: the loader's status, then header flags, then a cut calibration
    // block or record, then an empty log, so the refusal names the first problem found.
    if (!result.opened || !result.error.empty() || !result.HeaderComplete())
        return result.StatusText();
    for (const std::size_t flag :
        {log_byte::kCalibrationFlag, log_byte::kAnalogFlag, log_byte::kSerialFlag}) {
        if (header.Byte(flag) > 1)
            return result.fileName + " is not a log: header byte " + std::to_string(flag)
                + " is neither 0 nor 1";
    }
    if ((result.calibrationFlag && !result.calibrationComplete) || result.partialRecord)
        return result.StatusText();
    if (result.recordCount == 0)
        return result.fileName + " holds no frames to replay";
    return {};
}

// The console clears the first byte of every record it writes.
std::string ForeignRecord(const std::vector<std::uint8_t>& records, const std::string& fileName)
{
    for (std::size_t at = 0; at < records.size(); at += kLogRecordSize) {
        if (records[at] != 0)
            return fileName + " is not a log: record " + std::to_string(at / kLogRecordSize + 1)
                + " does not start with 0";
    }
    return {};
}

void TakeCalibration(const LoadResult& result, ReplayLog& log)
{
    if (!result.calibrationComplete)
        return;
    CalibrationImage image{};
    ParameterBlock parameters{};
    // The block holds the image first and the parameters right after it, at kCalImageSize.
    std::copy_n(result.calibration.begin(), image.size(), image.begin());
    std::copy_n(result.calibration.begin() + kCalImageSize, parameters.size(), parameters.begin());
    log.image = image;
    log.parameters = parameters;
}

// Room for every record the file can hold (its whole size is more than its records' bytes), at
// most the store's 100000: a short log does not take 12.8 MB. A size that cannot be learned
// takes the store's room.
std::size_t RecordRoom(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return kLogStoreBytes;
    return static_cast<std::size_t>(std::min<std::uintmax_t>(size, kLogStoreBytes));
}

} // namespace

std::size_t ReplayLog::recordCount() const
{
    return records.size() / kLogRecordSize;
}

std::uint32_t ReplayLog::timeMs(std::size_t i) const
{
    const std::uint8_t* r = records.data() + i * kLogRecordSize + kTimeByte;
    return std::uint32_t{r[0]} << 24 | std::uint32_t{r[1]} << 16 | std::uint32_t{r[2]} << 8 | r[3];
}

ReplayLoad LoadReplayLog(const std::filesystem::path& path)
{
    auto log = std::make_shared<ReplayLog>();
    // The loader fills log->records in place, so the buffer is sized before loading; it is cut to
    // the records actually read once the file is accepted.
    log->records.resize(RecordRoom(path));
    LogHeader header;
    const LoadResult result = LoadLogFile(path, header, log->records);
    std::string refusal = Refusal(result, header);
    if (!refusal.empty())
        return {nullptr, refusal};
    log->records.resize(result.recordCount * kLogRecordSize);
    log->records.shrink_to_fit();
    refusal = ForeignRecord(log->records, result.fileName);
    if (!refusal.empty())
        return {nullptr, refusal};
    if (header.SerialFlag())
        log->serialNumber = header.Serial();
    TakeCalibration(result, *log);
    log->note = result.StatusText();
    return {std::move(log), {}};
}

ReplayCursor::ReplayCursor(ReplaySettings settings)
    : settings_(std::move(settings))
{
    const ReplayLog& log = *settings_.log;
    const std::size_t n = log.recordCount();
    double forward = 0;
    std::size_t steps = 0;
    // Only forward steps are averaged: times 1000, 1050, 1100, 200, 250 give three steps of 50, so
    // gap is 50.
    for (std::size_t i = 1; i < n; ++i) {
        if (log.timeMs(i) > log.timeMs(i - 1)) {
            forward += log.timeMs(i) - log.timeMs(i - 1);
            ++steps;
        }
    }
    const double gap = steps > 0 ? forward / static_cast<double>(steps) : kFallbackGapMs;
    // A clock that ran backwards (the logger restarted) counts as one ordinary gap.
    offsets_.assign(n, 0);
    for (std::size_t i = 1; i < n; ++i) {
        const bool onward = log.timeMs(i) > log.timeMs(i - 1);
        // In that example the backward step takes the gap, as would two equal times, giving
        // offsets 0, 50, 100, 150, 200 and a period of 250.
        offsets_[i] = offsets_[i - 1] + (onward ? log.timeMs(i) - log.timeMs(i - 1) : gap);
    }
    periodMs_ = offsets_.back() + gap;
}

std::size_t ReplayCursor::nearestRecord(double logMs) const
{
    // Ties go to the later record: with offsets 0, 50 and 100, logMs 74 picks record 1 and 75
    // picks record 2; anything past the last offset picks the last record.
    const auto after = std::lower_bound(offsets_.begin(), offsets_.end(), logMs);
    if (after == offsets_.begin())
        return 0;
    const auto before = after - 1;
    if (after == offsets_.end() || logMs - *before < *after - logMs)
        return static_cast<std::size_t>(before - offsets_.begin());
    return static_cast<std::size_t>(after - offsets_.begin());
}

std::optional<std::vector<std::uint8_t>> ReplayCursor::frameAt(
    std::uint64_t ms, std::uint8_t frameType)
{
    // The first request fixes the replay's zero, so its first frame is record 0.
    if (!startMs_)
        startMs_ = ms;
    const double logMs = static_cast<double>(ms - *startMs_) * settings_.speed;
    const double lastWindow = (offsets_.back() + periodMs_) / 2; // halfway back to the start
    double pass = std::floor(logMs / periodMs_);
    double within = logMs - pass * periodMs_;
    // With offsets ending at 200 and a period of 250, lastWindow is 225; at 230 ms pass becomes 1
    // with record 0, and that ends a single replay.
    if (within >= lastWindow) { // nearer the next pass's first record
        pass += 1;
        within = 0;
    }
    if (!settings_.loop && pass > 0) {
        finished_ = true;
        return std::nullopt;
    }
    const std::size_t i = nearestRecord(within);
    const ReplayLog& log = *settings_.log;
    // Each pass moves the frame clock on by one period, rounded to whole milliseconds.
    const auto shift = static_cast<std::uint32_t>(std::llround(pass * periodMs_));
    std::vector<std::uint8_t> frame
        = composeFrame(DriveScript::stateAt(0), log.timeMs(i) + shift, 0, frameType);
    // A frame longer than a record keeps the composed idle bytes past it; a shorter frame takes
    // only its own length of the record.
    const std::size_t take = std::min(frame.size(), kLogRecordSize);
    std::copy_n(
        log.records.begin() + static_cast<std::ptrdiff_t>(i * kLogRecordSize), take, frame.begin());
    // Stored records start with 0, as ForeignRecord requires, so the leading 'K' is written over
    // it.
    frame[0] = 'K';
    const std::uint32_t time = log.timeMs(i) + shift;
    // The copied record still holds its unshifted time, so bytes 5 to 8 are written again
    // big-endian, as timeMs reads them.
    for (std::size_t b = 0; b < 4; ++b)
        frame[kTimeByte + b] = static_cast<std::uint8_t>(time >> (24 - 8 * b));
    return frame;
}

} // namespace th
