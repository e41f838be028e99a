// Feeds arbitrary bytes to the log loader as a file's contents.
#include "logfile/log_loader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A small store: the loader must respect whatever room it is given.
    static std::vector<std::uint8_t> store(16 * th::kLogRecordSize);
    th::LogHeader header = th::LogHeader::Initial();
    th::MemorySource source(std::span(data, size));
    const th::LoadResult result = th::LoadLog(source, header, store);
    if (result.recordCount > store.size() / th::kLogRecordSize)
        __builtin_trap();
    // A file not taken for a log, or a damaged one cut before its records, yields no frames.
    if ((result.NotALog() || !result.HeaderComplete()) && result.recordCount != 0)
        __builtin_trap();
    th::CalibrationState calibration;
    (void)th::AdoptLoadedCalibration(result, calibration);
    (void)result.StatusText();
    th::RecomputeDutyRatios(store);
    return 0;
}
