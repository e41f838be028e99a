// Feeds arbitrary bytes to the ".xdl" converter.
#include "logfile/xdl_converter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    th::MemorySource source(std::span(data, size));
    std::vector<std::uint8_t> out;
    const th::XdlConversion result = th::ConvertXdl(source, th::LogHeader::Initial(), out);
    // The output must be one header plus one fixed-size record for each record the result reports,
    // whatever bytes the input held.
    if (out.size() != th::kLogHeaderSize + result.records * th::kLogRecordSize)
        __builtin_trap();
    return 0;
}
