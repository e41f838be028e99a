/*
 * Converts a file of fixed-length source records into a log: first the header buffer, then, for
 * each source record, two fixed bytes and a body cut or zero-padded to kRecordBody. ConvertXdlFile
 * opens the source, runs ConvertXdl into memory, and writes the target only when reading did not
 * fail.
 */
#include "logfile/xdl_converter.h"

#include "base/atomic_file.h"
#include "logfile/log_format.h"

#include <algorithm>
#include <array>

namespace th {

namespace {

constexpr std::size_t kXdlHeaderSize = 97;
constexpr std::size_t kXdlLengthByte = 68;
constexpr std::size_t kXdlRecordGap = 12;
// The two prefix bytes plus this body make each output record exactly kLogRecordSize.
constexpr std::size_t kRecordBody = kLogRecordSize - 2;

} // namespace

XdlConversion ConvertXdl(
    ByteSource& source, const LogHeader& header, std::vector<std::uint8_t>& out)
{
    XdlConversion result;
    out.assign(header.Bytes().begin(), header.Bytes().end());
    std::array<std::uint8_t, kXdlHeaderSize> xdlHeader{};
    // A source shorter than 69 bytes leaves recordLength 0, so no records are copied.
    if (source.Read(xdlHeader) > kXdlLengthByte)
        result.recordLength = xdlHeader[kXdlLengthByte];
    // L comes from a single byte, so 256 bytes hold any record.
    std::array<std::uint8_t, 256> buffer{};
    while (result.recordLength > 0) {
        (void)source.Skip(kXdlRecordGap);
        // Zero-filling pads both a short last read and an L below kRecordBody.
        buffer.fill(0);
        const std::size_t n = source.Read(std::span(buffer.data(), result.recordLength));
        if (n == 0)
            break;
        // Checked only after a record was actually read, so exactly kLogRecordLimit records are
        // kept and overLimit marks a real excess.
        if (result.records == kLogRecordLimit) {
            result.overLimit = true;
            break;
        }
        // Set on every record, so it reflects the latest one only.
        result.partialRecord = n < result.recordLength;
        out.push_back(0x00);
        out.push_back(0x05);
        out.insert(out.end(), buffer.begin(), buffer.begin() + kRecordBody);
        ++result.records;
    }
    return result;
}

XdlFileResult ConvertXdlFile(const std::filesystem::path& source,
    const std::filesystem::path& target, const LogHeader& header)
{
    XdlFileResult result;
    // Set first, so a failure to open or read the source still names the target.
    result.write.fileName = target.string();
    FileSource input(source);
    result.sourceOpened = input.IsOpen();
    if (!result.sourceOpened) {
        result.sourceError = input.Error();
        result.write.reason = "cannot read " + source.string() + ": " + result.sourceError;
        return result;
    }
    std::vector<std::uint8_t> out;
    result.conversion = ConvertXdl(input, header, out);
    // A read failure partway through discards out, and the target is never touched.
    if (input.Failed()) {
        result.sourceError = input.Error();
        result.write.reason = "cannot read " + source.string() + ": " + result.sourceError;
        return result;
    }
    result.write = WriteFileAtomically(target, {std::span<const std::uint8_t>(out)});
    return result;
}

} // namespace th
