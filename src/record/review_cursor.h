#pragma once

#include <cstdint>

namespace th {

// The vertical cursor common to the four charts in review, and the frame under it.
class ReviewCursor {
public:
    [[nodiscard]] bool Enabled() const { return enabled_; }
    [[nodiscard]] double X() const { return x_; }
    [[nodiscard]] std::uint32_t ReviewIndex() const { return reviewIndex_; }

    void Enable() { enabled_ = true; }
    void Hide() { enabled_ = false; }

    // Puts the cursor at x; the reviewed frame is x truncated, limited to lo ... hi (the
    // chart's x range, each end truncated) and to the store. Returns that frame.
    std::uint32_t Place(double x, double lo, double hi);
    // Puts the cursor on the frame itself.
    std::uint32_t PlaceAt(std::uint32_t frame);

    // One frame left, only while x > 0; the reviewed frame follows. False when it stays.
    [[nodiscard]] bool StepLeft();
    // One frame right, only while x < recordCount - 2 (never with fewer than 2 frames).
    [[nodiscard]] bool StepRight(std::uint32_t recordCount);

private:
    [[nodiscard]] static std::uint32_t FrameAt(double x);

    bool enabled_ = false;
    double x_ = 0.0;
    std::uint32_t reviewIndex_ = 0;
};

} // namespace th
