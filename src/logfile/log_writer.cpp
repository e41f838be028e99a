/*
 * Builds a log file from a header, a calibration block and the record bytes, after checking that
 * these parts agree with the header's calibration flag and the record size. WriteLogFile passes
 * the three spans straight to the atomic writer. LogFileWork copies them into one buffer held by a
 * deferred task. Both include the block only when the flag is set, so a block passed with the flag
 * clear is dropped.
 */
#include "logfile/log_writer.h"

#include <system_error>
#include <utility>
#include <vector>

namespace th {

namespace {

bool LogPartsFit(const LogHeader& header, std::span<const std::uint8_t> calibration,
    std::span<const std::uint8_t> records)
{
    // With the flag set, the block must be exactly kCalBlockSize bytes long. Records must be
    // whole: 640 bytes (five records) pass, 700 do not.
    return (!header.CalibrationFlag() || calibration.size() == kCalBlockSize)
        && records.size() % kLogRecordSize == 0;
}

WriteResult LogPartsInvalid(const std::filesystem::path& target)
{
    const auto invalid = std::make_error_code(std::errc::invalid_argument);
    return {false, target.string(), invalid.message(), invalid};
}

std::span<const std::uint8_t> LogBlock(
    const LogHeader& header, std::span<const std::uint8_t> calibration)
{
    return header.CalibrationFlag() ? calibration : std::span<const std::uint8_t>();
}

} // namespace

WriteResult WriteLogFile(const std::filesystem::path& target, const LogHeader& header,
    std::span<const std::uint8_t> calibration, std::span<const std::uint8_t> records,
    WriteMode mode)
{
    if (!LogPartsFit(header, calibration, records))
        return LogPartsInvalid(target);
    return WriteFileAtomically(
        target, {header.Bytes(), LogBlock(header, calibration), records}, mode);
}

FileWriter::Work LogFileWork(const std::filesystem::path& target, const LogHeader& header,
    std::span<const std::uint8_t> calibration, std::span<const std::uint8_t> records,
    WriteMode mode)
{
    if (!LogPartsFit(header, calibration, records))
        return [invalid = LogPartsInvalid(target)] { return invalid; };
    const std::span<const std::uint8_t> head = header.Bytes();
    const std::span<const std::uint8_t> block = LogBlock(header, calibration);
    // One owned vector lets the task outlive the spans passed in; the reserve lets the three
    // inserts share a single allocation.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(head.size() + block.size() + records.size());
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.insert(bytes.end(), records.begin(), records.end());
    return [target, bytes = std::move(bytes), mode] {
        return WriteFileAtomically(target, {std::span<const std::uint8_t>(bytes)}, mode);
    };
}

} // namespace th
