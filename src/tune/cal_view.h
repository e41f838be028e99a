#pragma once

#include "base/calibration_state.h"

#include <cstdint>
#include <span>

namespace th {

// The interpreted parts of a stored calibration block: the image and the parameter block.
struct CalView {
    std::span<const std::uint8_t, kCalImageSize> image;
    std::span<const std::uint8_t, kParamBlockSize> params;
};

[[nodiscard]] inline CalView CalViewOf(std::span<const std::uint8_t, kCalBlockSize> block)
{
    return {block.first<kCalImageSize>(), block.subspan<kCalImageSize, kParamBlockSize>()};
}

} // namespace th
