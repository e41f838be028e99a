/*
 * Works out what the simulated engine reports when its air follows a true VE but its fuel follows
 * the calibration's VE. place finds where a value sits on a 17-entry axis of big-endian 16-bit
 * values. lookup interpolates bilinearly between the four surrounding cells. applyVeEngine uses
 * both to set RPM, target and wideband AFR, the correction byte and VE on the state.
 */
#include "sim/ve_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace th {
namespace {

constexpr std::size_t kAxisCells = 17;
constexpr std::size_t kAfrMap = 578;
constexpr std::size_t kRowAxis = 1445;
constexpr std::size_t kColumnAxis = 1479;
constexpr double kTargetCounts = 1638.4;
constexpr double kCorrectionStep = 0.78125; // % a count
constexpr double kMaxCorrection = 10.0; // %

struct Place {
    std::size_t low = 0;
    std::size_t high = 0;
    double share = 0.0;
};

double axisAt(const CalibrationImage& image, std::size_t first, std::size_t k, double scale)
{
    // Entry k is two bytes, high byte first, divided by scale: bytes 0x1F 0x40 with scale 100 give
    // 80.0.
    return (image[first + 2 * k] * 256 + image[first + 2 * k + 1]) / scale;
}

// The ECM's own lookup: linear between axis entries, the edge entry beyond the ends.
Place place(const CalibrationImage& image, std::size_t first, double scale, double value)
{
    if (value <= axisAt(image, first, 0, scale))
        return {};
    for (std::size_t k = 0; k + 1 < kAxisCells; ++k) {
        const double lo = axisAt(image, first, k, scale);
        const double hi = axisAt(image, first, k + 1, scale);
        // A value of 85 between entries 80 and 90 gives share 0.5.
        if (value >= lo && value < hi)
            return {k, k + 1, (value - lo) / (hi - lo)};
    }
    // Values at or past the last entry use the last entry alone.
    return {kAxisCells - 1, kAxisCells - 1, 0.0};
}

template <class CellValue> double lookup(const Place& row, const Place& col, CellValue cell)
{
    const double low
        = cell(row.low, col.low) * (1 - col.share) + cell(row.low, col.high) * col.share;
    const double high
        = cell(row.high, col.low) * (1 - col.share) + cell(row.high, col.high) * col.share;
    return low * (1 - row.share) + high * row.share;
}

// RPM as frame byte 34 carries it below 6300, MAP as the 3 bar sensor's reading.
double seenRpm(double rpm)
{
    // Below 6300, RPM rounds down to a multiple of 25, so 2437 becomes 2425.
    return rpm < 6300 ? std::floor(rpm / 25) * 25 : rpm;
}
double seenMap(double map)
{
    return std::floor(map * 204) / 204;
}

} // namespace

void applyVeEngine(EngineState& e, const CalibrationImage& cal, const TrueVe& truth)
{
    e.rpm = seenRpm(e.rpm);
    // MAP is placed on the row axis and RPM on the column axis, both as the frame will carry them.
    const Place row = place(cal, kRowAxis, 100.0, seenMap(e.mapKpa));
    const Place col = place(cal, kColumnAxis, 1.0, e.rpm);
    const double calVe = lookup(
        row, col, [&](std::size_t j, std::size_t i) { return cal[kAxisCells * j + i] * 0.5; });
    const double trueVe = lookup(
        row, col, [&](std::size_t j, std::size_t i) { return truth.cells[kAxisCells * j + i]; });
    e.targetAfr = lookup(row, col,
        [&](std::size_t j, std::size_t i) { return cal[kAfrMap + kAxisCells * j + i] * 0.1; });
    // A calibration without a target (zero bytes) still gets a mixture, not a division by 0.
    e.targetAfr = std::max(e.targetAfr, 1.0);
    // The target is sent as a whole count, so 14.7 becomes 1638.4 / 111, about 14.76.
    const double sentTarget = kTargetCounts / static_cast<int>(kTargetCounts / e.targetAfr);
    // A zero calibrated VE counts as an error of 1, as if the map were right.
    const double error = calVe > 0 ? trueVe / calVe : 1.0;
    const double wanted = std::clamp((error - 1) * 50, -kMaxCorrection, kMaxCorrection);
    // A byte of 128 means no correction. For example, an error of 1.10 wants 5 %, which is 6.4
    // steps, rounded to 6, giving byte 134 and a correction of 4.6875 %.
    e.correctionByte = 128 + static_cast<int>(std::lround(wanted / kCorrectionStep));
    const double correction = (e.correctionByte * kCorrectionStep - 100) / 100;
    e.widebandAfr = sentTarget * error / (1 + correction);
    e.vePercent = calVe;
}

} // namespace th
