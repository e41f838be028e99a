// Feeds arbitrary bytes to tallyhawk-log's "cal" and "cal-diff" as a calibration file (.bin) or a
// log carrying a calibration block (.dat): the first byte picks the kinds, the next two (high
// byte first) the length of the first file; the rest is the two files.
#include "cal_commands.h"
#include "scratch_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t choice = data[0];
    const std::span rest(data + 3, size - 3);
    const std::size_t split = std::min(rest.size(), std::size_t{data[1]} << 8 | data[2]);
    const std::string nameA = (choice & 1) != 0 ? "a.dat" : "a.bin";
    const std::string nameB = (choice & 2) != 0 ? "b.dat" : "b.bin";
    const std::string a = th::fuzz::ScratchFile(nameA, rest.first(split)).string();
    const std::string b = th::fuzz::ScratchFile(nameB, rest.subspan(split)).string();

    std::ostringstream out;
    std::ostringstream err;
    const std::string_view one[] = {a};
    const int listed = th::log_tool::CalCommand(one, out, err);
    const std::string_view two[] = {a, b};
    const int diffed = th::log_tool::CalDiffCommand(two, out, err);
    // Whatever was refused says why.
    if ((listed != 0 || diffed != 0) && err.str().empty())
        __builtin_trap();
    const std::string_view same[] = {b, b};
    std::ostringstream sameOut;
    if (th::log_tool::CalDiffCommand(same, sameOut, err) == 0
        && sameOut.str() != "No differences\n")
        __builtin_trap();
    return 0;
}
