/*
 * Maps a frame's two operating-point bytes onto the map editor's pixels. It remembers the last box
 * so that a repaint can cover both the old box and the new one.
 */
#include "tune/live_marker.h"

#include "frame/frame_layout.h"

#include <cmath>

namespace th {
namespace {

constexpr double kFullScale = 65535.0;
constexpr double kGridWidth = 660.0;
constexpr double kGridHeight = 305.0;
constexpr double kGridLeft = 100.0;
constexpr double kGridTop = 30.0;
constexpr double kHalfWidth = 20.0;
constexpr double kHalfHeight = 10.0;

int Pixel(double value)
{
    return static_cast<int>(std::trunc(value));
}

} // namespace

MarkerBox MarkerBoxFor(std::uint8_t columnByte, std::uint8_t rowByte)
{
    // For example, column byte 128 with row byte 0 gives a centre of about 430 across and 335
    // down, so the box spans 410 to 450 across and 325 to 345 down.
    const double x = columnByte * 256.0;
    const double y = rowByte * 256.0;
    const double across = x * kGridWidth / kFullScale + kGridLeft;
    const double down = (kFullScale - y) * kGridHeight / kFullScale + kGridTop;
    return {Pixel(across - kHalfWidth), Pixel(across + kHalfWidth), Pixel(down - kHalfHeight),
        Pixel(down + kHalfHeight)};
}

LiveMarker::Repaint LiveMarker::follow(const std::uint8_t* frame)
{
    Repaint repaint;
    repaint.previous = box_;
    repaint.current = MarkerBoxFor(frame[frame_byte::kTuneColumn], frame[frame_byte::kTuneRow]);
    box_ = repaint.current;
    return repaint;
}

} // namespace th
