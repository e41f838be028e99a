// Feeds arbitrary bytes to the flasher's update-file checker as the file's text.
#include "srecord_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const th::srec::Report report = th::srec::CheckSRecords(text);
    // The covered ranges are merged and in address order.
    for (std::size_t i = 0; i < report.ranges.size(); ++i) {
        if (report.ranges[i].first >= report.ranges[i].end)
            __builtin_trap();
        if (i > 0 && report.ranges[i - 1].end >= report.ranges[i].first)
            __builtin_trap();
    }
    (void)th::srec::DescribeReport(report);
    return 0;
}
