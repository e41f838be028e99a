#pragma once

#include "settings/settings.h"
#include "tune/cal_layout.h"
#include "tune/ve_cell_weights.h"
#include "tune/ve_proposal.h"
#include "tune/ve_sample.h"

#include <array>
#include <cstdint>
#include <span>

namespace th {

// Which records count: steady, warm running in the fuelling the VE map describes.
struct VeFilters {
    double maxThrottleRate = 1.0; // V/s
    double maxMapRate = 30.0; // kPa/s
    double minCoolant = 160.0; // degF
    double minRpm = 300.0; // below it the engine is taken as stopped
    bool skipPowerEnrichment = true;
    bool skipFuelCut = true;
};

struct VeAnalysisOptions {
    VeFilters filters;
    double minWeight = kDefaultVeMinWeight; // summed record weight a cell needs to change
};

// From logged records to a proposed VE map. Each record that passes the filters adds its
// actual over target air/fuel ratio, times the closed-loop correction it reports, to the four
// cells around its operating point with bilinear weights on the map's own axes. A cell's
// proposal is its VE times the weighted mean. Only the VE map is proposed; the Target AFR map
// is read where a frame reports no target.
class VeAnalysis {
public:
    explicit VeAnalysis(CalImage calibration, VeAnalysisOptions options = {});

    // records: whole 128-byte frame records of one log, in their order (the rates are taken
    // between neighbours); settings: those the log is decoded with.
    void addLog(std::span<const std::uint8_t> records, const Settings& settings);

    [[nodiscard]] VeProposal proposal() const;

private:
    struct Previous {
        double seconds;
        double throttle;
        double map;
    };
    void addSample(const VeSample& sample, const Previous* previous);
    // The count of the first reason the record is left out for; none when it counts.
    [[nodiscard]] std::size_t* rejection(const VeSample& s, const Previous* previous);
    [[nodiscard]] double targetOf(const VeSample& s, const CellWeights& w) const;

    std::array<std::uint8_t, kCalImageSize> image_{};
    VeAnalysisOptions options_;
    MapAxes axes_;
    std::array<double, kMapCells> weight_{};
    std::array<double, kMapCells> weightedRatio_{};
    VeCounts counts_;
};

} // namespace th
