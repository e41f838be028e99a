/*
 * Reads a calibration block for a comparison from one of two kinds of file. A ".dat" file, in any
 * letter case, is loaded as a log and its carried block is taken. Any other file is read raw, and
 * its first 8192 bytes are the block. The result carries the block, or an error text when the read
 * fell short.
 */
#include "logfile/cal_file_read.h"

#include "logfile/byte_source.h"
#include "logfile/log_loader.h"

#include <algorithm>
#include <cctype>

namespace th {
namespace {

bool IsLog(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".dat";
}

CalFileRead ReadLogBlock(const std::filesystem::path& path)
{
    CalFileRead read;
    LogHeader header = LogHeader::Initial();
    const LoadResult result = LoadLogFile(path, header, {});
    // A log whose header loaded fully but whose flag says no block follows gets its own message;
    // any other incomplete load reports the loader's status.
    if (result.opened && result.HeaderComplete() && !result.calibrationFlag)
        read.error = result.fileName + " holds no calibration block";
    else if (!result.calibrationComplete)
        read.error = result.StatusText();
    else
        read.block = result.calibration;
    return read;
}

CalFileRead ReadCalFile(const std::filesystem::path& path)
{
    CalFileRead read;
    FileSource source(path);
    const std::string name = path.filename().string();
    if (!source.IsOpen()) {
        read.error = "Could not open " + name + ": " + source.Error();
        return read;
    }
    // One read fills the whole array; a shorter count means a shorter file: 4000 bytes gives
    // "holds 4000 bytes".
    const std::size_t n = source.Read(read.block);
    if (source.Failed())
        read.error = "Error reading " + name + ": " + source.Error();
    else if (n < read.block.size())
        read.error = name + " holds " + std::to_string(n) + " bytes: a calibration file holds 8192";
    return read;
}

} // namespace

CalFileRead ReadCalibrationFrom(const std::filesystem::path& path)
{
    return IsLog(path) ? ReadLogBlock(path) : ReadCalFile(path);
}

} // namespace th
