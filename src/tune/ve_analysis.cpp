/*
 * Builds a proposed VE map from logged frame records against a copy of the calibration taken at
 * construction. addLog decodes whole records in order and passes each one, with the time, throttle
 * and MAP of the record before it, to addSample. rejection counts the first reason a record is
 * left out. A record that passes adds its mixture ratio to the four cells around its operating
 * point with bilinear weights, in weight_ and weightedRatio_. Counts and sums are never reset, so
 * several logs may be added before proposal turns the sums into a weighted mean and a new byte per
 * cell.
 */
#include "tune/ve_analysis.h"

#include "frame/frame_layout.h"
#include "tune/cal_grid.h"
#include "tune/cal_scaling.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace th {
namespace {

// Between records further apart than this the rates say nothing about steady running.
constexpr double kMaxRateGap = 1.0; // s
// A target of 99 is what the frame's target field reads when the ECM sends none.
constexpr double kNoTarget = 99.0;
// Stride between records in the log buffer.
constexpr auto kRecord = static_cast<std::size_t>(kFrameRecordSize);

const CalMapInfo& VeMap()
{
    return kCalMaps[0];
}
const CalMapInfo& TargetMap()
{
    return kCalMaps[2];
}

} // namespace

VeAnalysis::VeAnalysis(CalImage calibration, VeAnalysisOptions options)
    : options_(options)
    , axes_(calibration)
{
    std::copy(calibration.begin(), calibration.end(), image_.begin());
}

void VeAnalysis::addLog(std::span<const std::uint8_t> records, const Settings& settings)
{
    VeSampleReader reader(settings);
    std::optional<Previous> previous;
    // Bytes after the last whole record are ignored.
    for (std::size_t at = 0; at + kRecord <= records.size(); at += kRecord) {
        const VeSample sample = reader.read(records.data() + at);
        addSample(sample, previous ? &*previous : nullptr);
        // Set even for a rejected record, so rates are always taken between neighbouring records.
        previous = Previous{sample.seconds, sample.throttle, sample.map};
    }
}

std::size_t* VeAnalysis::rejection(const VeSample& s, const Previous* previous)
{
    const VeFilters& f = options_.filters;
    // With no previous record dt is 0, which fails the next test. So the rate tests further down
    // only run when previous is set.
    const double dt = previous ? s.seconds - previous->seconds : 0.0;
    // Written as a negation so that a NaN dt or a time running backwards is also rejected.
    if (!(dt > 0.0 && dt <= kMaxRateGap))
        return &counts_.noRate;
    if (s.rpm < f.minRpm)
        return &counts_.stopped;
    if (s.coolant < f.minCoolant)
        return &counts_.cold;
    if (f.skipPowerEnrichment && s.powerEnrichment)
        return &counts_.enrichment;
    if (f.skipFuelCut && s.fuelCut)
        return &counts_.fuelCut;
    // Example with the default limit of 1 V/s: a rise of 0.2 V over 0.1 s is 2 V/s, so the record
    // is rejected.
    if (std::abs(s.throttle - previous->throttle) / dt > f.maxThrottleRate)
        return &counts_.throttleRate;
    if (std::abs(s.map - previous->map) / dt > f.maxMapRate)
        return &counts_.mapRate;
    return nullptr;
}

double VeAnalysis::targetOf(const VeSample& s, const CellWeights& w) const
{
    // A frame target strictly between 0 and 99 is used as it is. Otherwise the Target AFR map is
    // interpolated with the same cell weights as the VE cells.
    if (s.targetAfr > 0.0 && s.targetAfr < kNoTarget)
        return s.targetAfr;
    double target = 0.0;
    for (std::size_t k = 0; k < w.cell.size(); ++k) {
        const auto at = static_cast<std::size_t>(TargetMap().base + w.cell[k]);
        target += w.weight[k] * DecodeCalByte(image_[at], TargetMap().code);
    }
    return target;
}

void VeAnalysis::addSample(const VeSample& sample, const Previous* previous)
{
    ++counts_.records;
    if (std::size_t* reason = rejection(sample, previous)) {
        ++*reason;
        return;
    }
    const CellWeights w = axes_.weightsAt(sample.rpm, sample.map);
    const double target = targetOf(sample, w);
    // The correction is fuel the ECM added: without it the mixture would be that much leaner.
    const double ratio = sample.actualAfr / target * (1.0 + sample.correction / 100.0);
    // A zero target gives an infinite or NaN ratio, and a negative target would pass the ratio
    // test, so the target is checked here too.
    if (!std::isfinite(ratio) || !(ratio > 0.0) || !(target > 0.0)) {
        ++counts_.noMixture;
        return;
    }
    ++counts_.used;
    for (std::size_t k = 0; k < w.cell.size(); ++k) {
        const auto cell = static_cast<std::size_t>(w.cell[k]);
        weight_[cell] += w.weight[k];
        weightedRatio_[cell] += w.weight[k] * ratio;
    }
}

VeProposal VeAnalysis::proposal() const
{
    const CalGrid grid = CalGrid::map(0);
    VeProposal p;
    p.counts = counts_;
    p.minWeight = options_.minWeight;
    for (std::size_t k = 0; k < p.cells.size(); ++k) {
        VeCell& c = p.cells[k];
        c.weight = weight_[k];
        // A cell with no weight keeps a ratio of 1, meaning no change.
        c.ratio = c.weight > 0.0 ? weightedRatio_[k] / c.weight : 1.0;
        c.oldByte = image_[static_cast<std::size_t>(VeMap().base) + k];
        c.targetAfr = DecodeCalByte(
            image_[static_cast<std::size_t>(TargetMap().base) + k], TargetMap().code);
        // A cell is adjusted only with a positive summed weight that also reaches minWeight.
        c.adjusted = c.weight > 0.0 && c.weight >= options_.minWeight;
        // Stored as the byte whose shown value is nearest, held to the map's limits.
        c.newByte = c.adjusted ? grid.nearestByte(c.oldVe() * c.ratio) : c.oldByte;
    }
    return p;
}

} // namespace th
