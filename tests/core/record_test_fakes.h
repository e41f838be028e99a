/*
 * Test doubles and shared constants for the record tests. RecordingChartView and RecordingReadout
 * implement ChartView and ChartReadout by storing each argument in a public field, so a test can
 * drive a model and then read back what it last set. The `lines` and `repaints` counters count
 * calls rather than keep values. MarkedFrame builds a 180-byte frame filled with one mark byte,
 * and the byte/channel constants let tests write raw record bytes and then ask for the matching
 * channel.
 */
#pragma once

#include "record/chart_readout.h"
#include "record/chart_view.h"
#include "record/frame_ring.h"
#include "record/frame_store.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace th::recordtest {

// A chart that remembers what it was last told.
class RecordingChartView final : public ChartView {
public:
    void setXRange(double lo, double hi) override
    {
        xLo = lo;
        xHi = hi;
    }
    void setYRange(double b, double t) override
    {
        bottom = b;
        top = t;
    }
    void setLine(const float* values, int n, double x0) override
    {
        // The values are copied, so a test can check them after the caller's buffer is gone; n of
        // zero leaves an empty line.
        line.assign(values, values + n);
        lineX0 = x0;
        // Counts setLine calls only; clearLine empties the values but leaves this count and lineX0
        // as they were.
        ++lines;
    }
    void clearLine() override { line.clear(); }
    void setCaption(std::string_view text) override { caption = text; }
    void setGridSpacing(double spacing) override { grid = spacing; }
    void setAxisDecimals(int decimals) override { axisDecimals = decimals; }
    void setCursorVisible(bool visible) override { cursorVisible = visible; }
    void setCursorX(double x) override { cursorX = x; }
    void setMouseEnabled(bool enabled) override { mouseEnabled = enabled; }
    void repaint() override { ++repaints; }
    void setGhostLine(const float* values, int n, double x0) override
    {
        ghost.assign(values, values + n);
        ghostX0 = x0;
    }
    void clearGhostLine() override { ghost.clear(); }
    void setCompareCursors(std::optional<double> a, std::optional<double> b) override
    {
        cursorA = a;
        cursorB = b;
    }

    // Fields a setter never touched keep these starting values, so a test can tell an unset range
    // or cursor from a set one.
    double xLo = -1.0;
    double xHi = -1.0;
    double bottom = 0.0;
    double top = 0.0;
    std::vector<float> line;
    double lineX0 = -1.0;
    int lines = 0;
    std::string caption;
    double grid = 0.0;
    int axisDecimals = -1;
    bool cursorVisible = false;
    double cursorX = -1.0;
    // Starts true, so it reads false only after an explicit setMouseEnabled(false).
    bool mouseEnabled = true;
    int repaints = 0;
    std::vector<float> ghost;
    double ghostX0 = -1.0;
    // Both stay empty until setCompareCursors passes a value.
    std::optional<double> cursorA;
    std::optional<double> cursorB;
};

class RecordingReadout final : public ChartReadout {
public:
    void setLabel(std::string_view text) override { label = text; }
    void setDecimals(int d) override { decimals = d; }
    void setValue(float v) override { value = v; }

    std::string label;
    int decimals = -1;
    float value = -1.0f;
};

// Raw bytes of channels whose conversion is the raw value itself.
inline constexpr std::size_t kLv8Byte = 38; // channel 7
inline constexpr std::size_t kIntegratorByte = 52; // channel 21
inline constexpr int kLv8Channel = 7;
inline constexpr int kIntegratorChannel = 21;

// A 'G' frame whose every byte but byte 0 carries the mark, and whose LV8 byte carries the
// mark too: a record or slot shows whose frame it holds.
inline std::array<std::uint8_t, 180> MarkedFrame(std::uint8_t mark)
{
    // Zero-initialised first, then fill overwrites every byte.
    std::array<std::uint8_t, 180> frame{};
    frame.fill(mark);
    // Cleared after the fill, so byte 0 is the only byte that differs from the mark.
    frame[0] = 0;
    return frame;
}

} // namespace th::recordtest
