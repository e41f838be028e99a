// The VE analysis on a hand-made log: weights on the map's axes, filters, the mean and the
// proposal worked out by hand.
#include "ve_fixture.h"

#include "tune/ve_analysis.h"
#include "tune/ve_table_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

namespace th {
namespace {

using vetest::FixtureRecords;
using vetest::FlatCalibration;

VeProposal Analyse(const VeAnalysisOptions& options)
{
    const auto block = FlatCalibration();
    VeAnalysis analysis(CalImage(block.data(), kCalImageSize), options);
    analysis.addLog(FixtureRecords(), Settings{});
    return analysis.proposal();
}

TEST(VeAnalysis, TheFixturesCellsHoldTheNumbersWorkedOutByHand)
{
    VeAnalysisOptions options;
    options.minWeight = 1.5;
    const VeProposal p = Analyse(options);

    // Three records at the centre of (3, 4), each 1.1: weight 3, VE 60 -> 66.
    EXPECT_DOUBLE_EQ(p.at(3, 4).weight, 3.0);
    EXPECT_NEAR(p.at(3, 4).ratio, 1.1, 1e-4);
    EXPECT_EQ(p.at(3, 4).newByte, 132);
    EXPECT_NEAR(p.at(3, 4).changePercent(), 10.0, 1e-9);
    // Neighbours of an exact centre get nothing.
    for (const auto& [j, i] : std::array<std::pair<int, int>, 4>{{{3, 5}, {4, 4}, {2, 4}, {3, 3}}})
        EXPECT_EQ(p.at(j, i).weight, 0.0) << j << ", " << i;

    // (8, 8): 0.5 + 0.5 at 0.9 x 1.0625, 0.75 at 1.0 -> (0.95625 + 0.75) / 1.75 = 0.975.
    EXPECT_DOUBLE_EQ(p.at(8, 8).weight, 1.75);
    EXPECT_NEAR(p.at(8, 8).ratio, 0.975, 1e-4);
    EXPECT_EQ(p.at(8, 8).newByte, 117) << "60 x 0.975 = 58.5";
    EXPECT_NEAR(p.at(8, 8).changePercent(), -2.5, 1e-9);
    // (8, 9): (0.95625 + 0.25) / 1.25 = 0.965, but a weight of 1.25 is below 1.5: unchanged.
    EXPECT_DOUBLE_EQ(p.at(8, 9).weight, 1.25);
    EXPECT_NEAR(p.at(8, 9).ratio, 0.965, 1e-4);
    EXPECT_FALSE(p.at(8, 9).adjusted);
    EXPECT_EQ(p.at(8, 9).newByte, 120);
    // (8, 12): no target in the frame, the map's 14.7 instead: 1.05, weight 1 (unchanged).
    EXPECT_NEAR(p.at(8, 12).ratio, 1.05, 1e-4);
    EXPECT_EQ(p.at(8, 12).newByte, 120);

    const VeCounts& c = p.counts;
    EXPECT_EQ(c.records, 15u);
    EXPECT_EQ(c.used, 7u);
    EXPECT_EQ(c.noRate, 2u);
    EXPECT_EQ(c.enrichment, 1u);
    EXPECT_EQ(c.fuelCut, 1u);
    EXPECT_EQ(c.cold, 1u);
    EXPECT_EQ(c.throttleRate, 1u);
    EXPECT_EQ(c.mapRate, 1u);
    EXPECT_EQ(c.stopped, 1u);
    EXPECT_EQ(p.adjustedCount(), 2u);
}

TEST(VeAnalysis, EachFilterCanBeLoosenedAndOnlyVeChanges)
{
    VeAnalysisOptions open;
    open.filters = {.maxThrottleRate = 1e9,
        .maxMapRate = 1e9,
        .minCoolant = -1e9,
        .minRpm = 0,
        .skipPowerEnrichment = false,
        .skipFuelCut = false};
    open.minWeight = 0.1;
    const VeProposal p = Analyse(open);
    EXPECT_EQ(p.counts.used, 13u) << "all but the two without a rate";
    // Four records at 1.5 join the three at 1.1 at the centre of (3, 4), and 0.6 of the one at
    // 54 kPa; the stopped one goes to the 0 RPM column.
    EXPECT_DOUBLE_EQ(p.at(3, 4).weight, 7.6);
    EXPECT_NEAR(p.at(3, 4).ratio, (3 * 1.1 + 4.6 * 1.5) / 7.6, 1e-4);
    EXPECT_GT(p.at(3, 0).weight, 0.0);

    auto block = FlatCalibration();
    const auto before = block;
    p.applyTo(std::span<std::uint8_t, kCalImageSize>(block.data(), kCalImageSize));
    for (std::size_t a = 289; a < block.size(); ++a)
        ASSERT_EQ(block[a], before[a]) << "byte " << a;
    EXPECT_EQ(block[3 * 17 + 4], p.at(3, 4).newByte);
}

TEST(VeAnalysis, AnAxisEntryTakesARecordAloneAndTheEndsHoldThoseBeyond)
{
    std::array<double, kMapSize> axis{};
    for (int k = 0; k < kMapSize; ++k)
        axis[static_cast<std::size_t>(k)] = 10.0 * k;
    struct Case {
        double value;
        int low;
        int high;
        double share;
    };
    for (const Case& c : {Case{-5, 0, 0, 0}, Case{0, 0, 0, 0}, Case{30, 3, 4, 0},
             Case{37.5, 3, 4, 0.75}, Case{160, 16, 16, 0}, Case{999, 16, 16, 0}}) {
        const AxisPlace place = PlaceOnAxis(axis, c.value);
        EXPECT_EQ(place.low, c.low) << c.value;
        EXPECT_EQ(place.high, c.high) << c.value;
        EXPECT_DOUBLE_EQ(place.share, c.share) << c.value;
    }
    axis[5] = axis[4]; // a damaged axis that does not rise: no division by nothing
    EXPECT_EQ(PlaceOnAxis(axis, 40).low, 5);
}

TEST(VeAnalysis, TheTableListsEveryCellTopRowFirst)
{
    VeAnalysisOptions options;
    options.minWeight = 1.5;
    const VeProposal p = Analyse(options);
    const auto block = FlatCalibration();
    const std::string text = VeProposalText(p, CalImage(block.data(), kCalImageSize));
    EXPECT_EQ(text.substr(0, text.find('\n')),
        "MAP\tRPM\tVE\tTarget AFR\tWeight\tActual/Target\tNew VE\tChange %");
    EXPECT_NE(text.find("\n180\t0\t60.0\t14.7\t0.0\t\t60.0\t0.0\n"), std::string::npos);
    EXPECT_NE(text.find("\n50\t2000\t60.0\t14.7\t3.0\t1.100\t66.0\t10.0\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 290);
}

} // namespace
} // namespace th
