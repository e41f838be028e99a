/*
 * Splits a 35-byte frame request block into named settings at fixed offsets and also keeps the
 * whole block in raw. Bytes 0, 13 to 15 and 27 to 34 appear only in raw.
 */
#include "sim/frame_request_settings.h"

#include <algorithm>

namespace th {

FrameRequestSettings FrameRequestSettings::fromBlock(const std::array<std::uint8_t, 35>& block)
{
    FrameRequestSettings s;
    s.raw = block;
    std::copy_n(block.begin() + 1, 5, s.sensorTypes.begin());
    s.barometerKpa = block[6];
    s.mafRange = block[7];
    s.speedScaleX128 = block[8];
    s.optionBits = block[9];
    s.tpsTrigger = block[10];
    s.knockTrigger = block[11];
    s.recordSeconds = block[12];
    std::copy_n(block.begin() + 16, 5, s.smoothing.begin());
    std::copy_n(block.begin() + 21, 5, s.offsets.begin());
    s.ecmReference = block[26];
    return s;
}

} // namespace th
