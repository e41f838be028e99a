/*
 * Hands the first kCalImageSize bytes as image and the following kParamBlockSize as parameters to
 * the state.
 */
#include "link/cal_transfer.h"

namespace th {

void AdoptCalibration(std::span<const std::uint8_t, kCalReadSize> read, CalibrationState& state)
{
    state.adopt(read.first<kCalImageSize>(), read.subspan<kCalImageSize, kParamBlockSize>());
}

} // namespace th
