#pragma once

#include "settings/settings.h"

namespace th {

inline constexpr int kPortBoxMin = 1;
inline constexpr int kPortBoxMax = 256;

// Change of the port number box: a value above the maximum wraps to the minimum. Returns the
// value the box shows; comm.port becomes that value - 1.
inline int CSpinEdit1Change(int value, CommSettings& comm)
{
    if (value > kPortBoxMax || value < kPortBoxMin)
        value = kPortBoxMin;
    comm.port = value - 1;
    return value;
}

} // namespace th
