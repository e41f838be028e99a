#include "link/cal_transfer.h"

#include <algorithm>

namespace th {

void AdoptCalibration(std::span<const std::uint8_t, kCalReadSize> read, CalibrationState& state)
{
    state.calLoaded = true;
    std::copy_n(read.begin(), kCalImageSize, state.calBlock.begin());
    std::copy_n(read.begin() + kCalImageSize, kParamBlockSize, state.paramBlock.begin());
}

} // namespace th
