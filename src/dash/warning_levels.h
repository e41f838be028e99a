#pragma once

namespace th {

inline constexpr float kKnockLevelMax = 24.0f;

// The red line picked on the RPM gauge: the value under the pointer rounded up to the next
// multiple of 100. The value is first held to the gauge's range.
[[nodiscard]] float RedLineFromPointer(double value);

// The knock warning level picked on the knock gauge: the value under the pointer rounded down
// to a half degree, at most 24 and at least 0 (0 switches the warning off).
[[nodiscard]] float KnockLevelFromPointer(double value);

} // namespace th
