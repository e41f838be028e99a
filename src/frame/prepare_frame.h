#pragma once

#include <cstdint>

namespace th {

// Fix-ups applied to every received frame before it is stored or decoded: byte 0 cleared,
// the synthetic airflow copied over the MAF field for MAF display range 3, and the injector
// duty ratio written into bytes 110-111. Buffers shorter than a 'P' frame are left untouched.
void PrepareFrame(std::uint8_t* frame, int n, int mafRangeIndex);

// Rewrites bytes 110-111 of a frame or frame record from the pulse width (bytes 50-51) and
// the reference period (bytes 56-57): pulse width x 4096 / period, 65535 at most and for a
// period of 0.
void ComputeDutyRatio(std::uint8_t* frame);

} // namespace th
