/*
 * Formats a VE proposal as text: a tab-separated table for export, the per-cell captions the map
 * shows, a colour-scale fraction and a one-line summary of the record counts. Numbers are
 * formatted through FixedText with fixed decimal places.
 */
#include "tune/ve_table_text.h"

#include "tune/cal_text.h"

#include <algorithm>

namespace th {
namespace {

void AppendCell(std::string& out, const VeProposal& p, CalImage image, int j, int i)
{
    const VeCell& c = p.at(j, i);
    out += MapRowLabel(image, j) + '\t' + MapColumnLabel(image, i) + '\t';
    out += FixedText(c.oldVe(), 1) + '\t' + FixedText(c.targetAfr, 1) + '\t';
    out += FixedText(c.weight, 1) + '\t';
    // A cell without weight gets an empty ratio field, but its tab is still written so the columns
    // stay aligned.
    out += (c.weight > 0.0 ? FixedText(c.ratio, 3) : std::string()) + '\t';
    out += FixedText(c.newVe(), 1) + '\t' + FixedText(c.changePercent(), 1) + '\n';
}

} // namespace

std::string VeProposalText(const VeProposal& proposal, CalImage image)
{
    std::string out = "MAP\tRPM\tVE\tTarget AFR\tWeight\tActual/Target\tNew VE\tChange %\n";
    // j counts down so the top row of the map comes first, and i counts up so each row runs from
    // the left.
    for (int j = kMapSize - 1; j >= 0; --j) {
        for (int i = 0; i < kMapSize; ++i)
            AppendCell(out, proposal, image, j, i);
    }
    return out;
}

std::string VeChangeText(const VeCell& cell)
{
    const double change = cell.changePercent();
    // Only a positive change gets a '+' added; a zero change gets none.
    std::string text = change > 0.0 ? "+" : "";
    text += FixedText(change, 1);
    text += '%';
    return text;
}

std::string VeWeightText(const VeCell& cell)
{
    return FixedText(cell.weight, 1);
}

double VeChangeFraction(const VeCell& cell)
{
    constexpr double kFullScale = 15.0; // %
    // Example: a change of 7.5 % gives 0.5. A change of 30 % is clamped to 1.
    return std::clamp(cell.changePercent() / kFullScale, -1.0, 1.0);
}

std::string VeCountsText(const VeProposal& proposal)
{
    const VeCounts& c = proposal.counts;
    // The reasons are listed in the order that rejection tests them.
    return std::to_string(c.records) + " records, " + std::to_string(c.used)
        + " used; left out: " + std::to_string(c.noRate) + " without a rate, "
        + std::to_string(c.stopped) + " engine stopped, " + std::to_string(c.cold) + " cold, "
        + std::to_string(c.enrichment) + " enrichment, " + std::to_string(c.fuelCut) + " fuel cut, "
        + std::to_string(c.throttleRate) + " throttle rate, " + std::to_string(c.mapRate)
        + " MAP rate, " + std::to_string(c.noMixture) + " no mixture; "
        + std::to_string(proposal.adjustedCount()) + " cells with a weight of at least "
        + FixedText(proposal.minWeight, 1);
}

} // namespace th
