/*
 * Keeps the review cursor's x and the record under it, truncated and held inside the store.
 */
#include "record/review_cursor.h"

#include "record/frame_store.h"

#include <algorithm>
#include <cmath>

namespace th {

std::uint32_t ReviewCursor::Place(double x, double lo, double hi)
{
    x_ = x;
    // max(lo, hi) keeps clamp's bounds in order when the range is reversed.
    reviewIndex_ = FrameAt(std::clamp(x, lo, std::max(lo, hi)));
    return reviewIndex_;
}

std::uint32_t ReviewCursor::PlaceAt(std::uint32_t frame)
{
    x_ = static_cast<double>(frame);
    reviewIndex_ = FrameAt(x_);
    return reviewIndex_;
}

bool ReviewCursor::StepLeft()
{
    // Written as !(x > 0), so a NaN x also stays put.
    if (!(x_ > 0.0))
        return false;
    x_ -= 1.0;
    reviewIndex_ = FrameAt(x_);
    return true;
}

bool ReviewCursor::StepRight(std::uint32_t recordCount)
{
    // With 1000 records the cursor stops at x 998.
    if (recordCount < 2 || !(x_ < static_cast<double>(recordCount) - 2.0))
        return false;
    x_ += 1.0;
    reviewIndex_ = FrameAt(x_);
    return true;
}

std::uint32_t ReviewCursor::FrameAt(double x)
{
    // The store's last record bounds it, even when the window ends at the store's end.
    const double last = static_cast<double>(kStoreRecords - 1);
    return static_cast<std::uint32_t>(std::trunc(std::clamp(x, 0.0, last)));
}

} // namespace th
