#pragma once

#include "tune/cal_layout.h"
#include "tune/ve_proposal.h"

#include <string>

namespace th {

// The proposal as tab-separated text, one line per VE cell in the order the tune window shows
// the map (top row first, each row from the left), after a line of column names: the row and
// column labels, the VE, the Target AFR cell, the summed weight, the weighted mean of actual
// over target (empty without weight), the proposed VE and the change in percent.
[[nodiscard]] std::string VeProposalText(const VeProposal& proposal, CalImage image);

// What the map shows of a cell over its value: the change ("+10.0%") and the weight ("3.0").
[[nodiscard]] std::string VeChangeText(const VeCell& cell);
[[nodiscard]] std::string VeWeightText(const VeCell& cell);
// The change on the map's colour scale: -1 (15 % less VE or more) to 1 (15 % more or more).
[[nodiscard]] double VeChangeFraction(const VeCell& cell);

// One line on what was read and what was left out, for the tool's stderr and the window.
[[nodiscard]] std::string VeCountsText(const VeProposal& proposal);

} // namespace th
