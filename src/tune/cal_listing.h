#pragma once

#include "tune/cal_view.h"

#include <ostream>

namespace th {

// The calibration as the tune window shows it: the three maps with their axes (first row-axis
// entry at the bottom), the thirteen tables under their headers and axis labels, and the 34
// parameters by their stored names.
void WriteCalListing(std::ostream& out, const CalView& cal);

} // namespace th
