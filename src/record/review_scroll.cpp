/*
 * Keeps the review scroll bar's visibility, maximum and position, clamping the position on every
 * change so the 400-record window starting there never reaches past the store; the key helpers
 * only compute target positions and leave the state alone.
 */
#include "record/review_scroll.h"

#include "record/frame_store.h"

#include <algorithm>

namespace th {
namespace {

constexpr int kLastWindowStart = static_cast<int>(kStoreRecords) - kReviewWindow;

} // namespace

void ReviewScroll::Reset()
{
    visible_ = false;
    maximum_ = kHiddenScrollMaximum;
    SetPosition(position_);
}

void ReviewScroll::Show(int maximum)
{
    visible_ = true;
    // A negative maximum becomes 0, and the kept position is then clamped again to the new
    // maximum.
    maximum_ = std::clamp(maximum, 0, kLastWindowStart);
    SetPosition(position_);
}

void ReviewScroll::SetPosition(int position)
{
    position_ = std::clamp(position, 0, std::min(maximum_, kLastWindowStart));
}

std::optional<int> ReviewScroll::EndPosition(std::uint32_t recordCount)
{
    if (recordCount <= static_cast<std::uint32_t>(kReviewWindow))
        return std::nullopt;
    return static_cast<int>(std::min(recordCount, kStoreRecords)) - kReviewWindow;
}

int ReviewScroll::PageDownPosition() const
{
    return std::min(position_ + kScrollKeyStep, maximum_);
}

int ReviewScroll::PageUpPosition() const
{
    return std::max(position_ - kScrollKeyStep, 0);
}

} // namespace th
