#pragma once

#include "tune/cal_view.h"

#include <string>
#include <vector>

namespace th {

// One map cell, axis entry, table cell or parameter whose stored byte differs.
struct CalDifference {
    std::string place; // what it is and where it lies
    std::string oldText; // shown value in the first calibration
    std::string newText; // ... and in the second
};

struct CalDiff {
    std::vector<CalDifference> items; // maps, axes, tables, then parameters
    // Bytes that differ where the console interprets nothing (image areas 867..1444 and
    // 1734..4095, parameter byte 34): counted, so two files are never called equal when
    // they are not.
    int otherBytes = 0;
    int firstOtherByte = -1; // in calibration-block numbering (parameters from 4096)

    [[nodiscard]] bool empty() const { return items.empty() && otherBytes == 0; }
};

// Compares two calibrations place by place. Map cells are named by the second calibration's
// axis labels.
[[nodiscard]] CalDiff DiffCalibrations(const CalView& before, const CalView& after);

// The difference as a line: place, old value, new value.
[[nodiscard]] std::string DifferenceLine(const CalDifference& difference);

} // namespace th
