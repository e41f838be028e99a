#pragma once

#include <cstdint>
#include <optional>

namespace th {

// The marker's bounding box over the map editor, in the editor's pixels at its usual size.
struct MarkerBox {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    friend bool operator==(const MarkerBox&, const MarkerBox&) = default;
};

// The operating point of a frame: byte 21 along the column axis, byte 33 along the row axis,
// each scaled by 256 and mapped onto the grid so the marker runs left to right and bottom to
// top.
[[nodiscard]] MarkerBox MarkerBoxFor(std::uint8_t columnByte, std::uint8_t rowByte);

// Where the marker stands, so that a new frame repaints only the old and the new box.
class LiveMarker {
public:
    struct Repaint {
        std::optional<MarkerBox> previous; // to be cleared; none when there was no marker
        MarkerBox current;
        [[nodiscard]] bool moved() const { return !previous || *previous != current; }
    };

    // The marker for the frame on display.
    [[nodiscard]] Repaint follow(const std::uint8_t* frame);
    [[nodiscard]] const std::optional<MarkerBox>& box() const { return box_; }
    void clear() { box_.reset(); }

private:
    std::optional<MarkerBox> box_;
};

} // namespace th
