// Feeds arbitrary bytes to the simulator's replay reader as a log file, then serves its frames
// at a speed and pace the input's first bytes pick, looped or once.
#include "scratch_folder.h"
#include "sim/frame_composer.h"
#include "sim/replay_log.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t speed = data[0];
    const std::uint8_t pace = data[1];
    const std::uint8_t frameType = data[2];
    const auto path = th::fuzz::ScratchFile("replay.dat", std::span(data + 3, size - 3));
    const th::ReplayLoad load = th::LoadReplayLog(path);
    if (!load.log) {
        if (load.error.empty())
            __builtin_trap();
        return 0;
    }
    const std::uint8_t types[] = {'G', 'P'};
    th::ReplayCursor cursor({load.log, (speed % 64 + 1) / 8.0, (speed & 0x80) != 0});
    const std::uint8_t type = types[frameType % 2];
    std::uint64_t ms = std::uint64_t{pace} << 24;
    for (int i = 0; i < 50; ++i) {
        const auto frame = cursor.frameAt(ms, type);
        if (frame && (frame->size() != th::frameLengthFor(type) || (*frame)[0] != 'K'))
            __builtin_trap();
        ms += (pace % 16) * 40 + i % 7;
    }
    return 0;
}
