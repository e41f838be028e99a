#pragma once

#include <cstddef>

namespace th::bench {

// Heap allocations made through operator new since the program started.
[[nodiscard]] std::size_t Allocations();

} // namespace th::bench
