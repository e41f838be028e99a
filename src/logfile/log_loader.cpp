/*
 * Loads a log in stages that fill one LoadResult: the header, then the calibration block only when
 * the header flags it, then as many whole records as the store and the record limit allow. A short
 * header or a short flagged block stops the load before any records are read. StatusText and
 * Damaged turn the recorded byte counts into a message and a verdict, and the adopt functions move
 * a whole block into the calibration state.
 */
#include "logfile/log_loader.h"

#include "frame/prepare_frame.h"
#include "logfile/log_format.h"

#include <algorithm>

namespace th {

namespace {

bool ReadHeader(ByteSource& source, LogHeader& header, LoadResult& result)
{
    std::array<std::uint8_t, kLogHeaderSize> bytes{};
    result.headerBytes = source.Read(bytes);
    header.Parse(std::span(bytes.data(), result.headerBytes));
    // Holds only when the read reached byte 66 and bytes 64-66 are each 0 or 1; a 67-byte read
    // passes the length test, while a 66-byte read fails it.
    result.flagsRead = result.headerBytes > log_byte::kSerialFlag
        && std::all_of(bytes.begin() + log_byte::kCalibrationFlag,
            bytes.begin() + log_byte::kSerialFlag + 1, [](std::uint8_t b) { return b <= 1; });
    return result.HeaderComplete();
}

bool ReadLogCalibrationBlock(ByteSource& source, LoadResult& result)
{
    const std::size_t n = source.Read(result.calibration);
    result.calibrationBytes = n;
    result.calibrationComplete = n == kCalBlockSize;
    // The whole array is cleared, so a partial block never stays in calibration.
    if (!result.calibrationComplete)
        result.calibration.fill(0);
    return result.calibrationComplete;
}

void ReadRecords(ByteSource& source, std::span<std::uint8_t> store, LoadResult& result)
{
    // A capacity counted in whole records: a 1,000,000-byte store gives 7812 slots (999,936
    // bytes), and a larger store is capped at 100000 records.
    const std::size_t capacity = std::min(store.size(), kLogStoreBytes) / kLogRecordSize;
    // A shorter read splits into whole records and a remainder: n = 1000 gives 7 records and 104
    // partial bytes.
    const std::size_t n = source.Read(store.first(capacity * kLogRecordSize));
    result.recordCount = n / kLogRecordSize;
    result.partialBytes = n % kLogRecordSize;
    result.partialRecord = result.partialBytes != 0;
    // Only a store filled to its last slot can leave data unread, so one more byte is probed to
    // tell an exact fit from a longer file.
    if (n == capacity * kLogRecordSize) {
        std::array<std::uint8_t, 1> probe{};
        result.overLimit = source.Read(probe) != 0;
    }
}

std::string FileNameOf(const std::filesystem::path& path)
{
    return path.filename().string();
}

std::string FramesRead(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " frame read" : " frames read");
}

std::string OfBytes(std::size_t n, std::size_t whole)
{
    return " (" + std::to_string(n) + " of " + std::to_string(whole) + " bytes)";
}

} // namespace

std::string LoadResult::StatusText() const
{
    // The checks follow load order, so the first stage that failed decides the message; later
    // fields, still at their defaults, are not reported.
    if (!opened)
        return "Could not open " + fileName + ": " + error;
    if (!HeaderComplete())
        return fileName + " is shorter than a log header" + OfBytes(headerBytes, kLogHeaderSize)
            + ": " + FramesRead(0);
    if (calibrationFlag && !calibrationComplete)
        return fileName + " ends inside its calibration block"
            + OfBytes(calibrationBytes, kCalBlockSize) + ": calibration not loaded, "
            + FramesRead(0);
    if (!error.empty())
        return "Error reading " + fileName + ": " + error + " (" + FramesRead(recordCount) + ")";
    if (overLimit)
        return fileName + " holds more than 100000 frames: only the first 100000 loaded";
    if (partialRecord)
        return fileName + " ends inside a frame record" + OfBytes(partialBytes, kLogRecordSize)
            + ": " + FramesRead(recordCount) + ", the incomplete record left out";
    return {};
}

bool LoadResult::Damaged() const
{
    return !HeaderComplete() || (calibrationFlag && !calibrationComplete) || partialRecord;
}

LoadResult LoadLog(ByteSource& source, LogHeader& header, std::span<std::uint8_t> store)
{
    LoadResult result;
    result.opened = true;
    if (!ReadHeader(source, header, result))
        return result;
    result.calibrationFlag = header.CalibrationFlag();
    if (result.calibrationFlag && !ReadLogCalibrationBlock(source, result))
        return result;
    ReadRecords(source, store, result);
    return result;
}

LoadResult LoadLogFile(
    const std::filesystem::path& path, LogHeader& header, std::span<std::uint8_t> store)
{
    FileSource source(path);
    if (!source.IsOpen()) {
        LoadResult result;
        result.fileName = FileNameOf(path);
        result.error = source.Error();
        return result;
    }
    LoadResult result = LoadLog(source, header, store);
    result.fileName = FileNameOf(path);
    result.error = source.Error();
    return result;
}

bool AdoptLoadedCalibration(const LoadResult& result, CalibrationState& state)
{
    // Both branches return true, so the tune window is refreshed after every load.
    if (!result.calibrationComplete) {
        state.adopt({}, {}, false);
        return true;
    }
    const std::span<const std::uint8_t> read(result.calibration);
    // The image is taken from the block's start, and the parameter block follows it at offset
    // kCalImageSize.
    state.adopt(read.first(kCalImageSize), read.subspan(kCalImageSize, kParamBlockSize));
    return true;
}

bool AdoptDroppedCalibration(const LoadResult& result, CalibrationState& state)
{
    if (!result.calibrationComplete) {
        state.adopt({}, {}, false);
        return true;
    }
    state.adopt(result.calibration);
    return true;
}

std::string LoadTitleText(const LogHeader& header)
{
    std::string title = "Tallyhawk Console";
    if (header.SerialFlag())
        title += ":   Logfile Serial Number: " + std::to_string(header.Serial());
    if (header.AnalogFlag())
        title += "    (Analog Configuration loaded from log)";
    return title;
}

void RecomputeDutyRatios(std::span<std::uint8_t> store)
{
    // Only whole slots are visited: a 300-byte store gets offsets 0 and 128, and its last 44 bytes
    // are left alone.
    for (std::size_t offset = 0; offset + kLogRecordSize <= store.size(); offset += kLogRecordSize)
        ComputeDutyRatio(store.data() + offset);
}

} // namespace th
