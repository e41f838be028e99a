#pragma once

#include <cstdint>
#include <optional>

namespace th {

inline constexpr int kReviewWindow = 400;
inline constexpr int kHiddenScrollMaximum = 999;
inline constexpr int kScrollSmallStep = 20;
inline constexpr int kScrollLargeStep = 200;
inline constexpr int kScrollKeyStep = 100;

// The review scroll bar ScrollBar1: its position is the view position, the first frame of the
// 400-frame review window. The Qt scroll bar mirrors this state.
class ReviewScroll {
public:
    [[nodiscard]] bool Visible() const { return visible_; }
    [[nodiscard]] int Maximum() const { return maximum_; }
    [[nodiscard]] int Position() const { return position_; }

    // Hidden with maximum 999 (the Monitor command).
    void Reset();
    // Shown with the given maximum (RecordCount - 400, after a review or a load).
    void Show(int maximum);
    // Limited to 0 ... Maximum(), and so that the window never reaches past the store.
    void SetPosition(int position);

    // The positions the keys ask for; End asks for none with 400 frames or fewer.
    [[nodiscard]] static int HomePosition() { return 0; }
    [[nodiscard]] static std::optional<int> EndPosition(std::uint32_t recordCount);
    [[nodiscard]] int PageDownPosition() const;
    [[nodiscard]] int PageUpPosition() const;

private:
    bool visible_ = false;
    int maximum_ = kHiddenScrollMaximum;
    int position_ = 0;
};

} // namespace th
