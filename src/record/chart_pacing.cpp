/*
 * Counts frames down between live redraws. With graphSkip 2, a redraw becomes due on frames 1, 4
 * and 7, and TakeRedraw hands it out once per new ring slot.
 */
#include "record/chart_pacing.h"

#include <algorithm>

namespace th {
namespace {

constexpr int kMaxGraphSkip = 10;

} // namespace

void ChartPacing::AfterFrame(int graphSkip)
{
    if (countdown_ == 0) {
        countdown_ = std::clamp(graphSkip, 0, kMaxGraphSkip);
        redrawDue_ = true;
    } else {
        --countdown_;
    }
}

bool ChartPacing::TakeRedraw(int ringIndex)
{
    if (ringIndex == lastDrawnSlot_ || !redrawDue_)
        return false;
    lastDrawnSlot_ = ringIndex;
    redrawDue_ = false;
    return true;
}

} // namespace th
