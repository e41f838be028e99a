#pragma once

#include <cstddef>

namespace th::bench {

// Heap allocations made through operator new since the program started.
[[nodiscard]] std::size_t Allocations();
// Bytes held by what operator new gave out and operator delete has not yet taken back.
[[nodiscard]] std::size_t BytesHeld();

} // namespace th::bench
