#pragma once

namespace th {

// Told when the charts' review drawing changes, so what is drawn beside them (a second run,
// an X-Y view of the visible records) follows the same window.
class ReviewFollower {
public:
    virtual ~ReviewFollower() = default;

    // Chart c was redrawn from the store for channel, records position ... position + 399.
    virtual void ReviewRedrawn(int chart, int channel, int position) = 0;
    // The charts were cleared for live drawing.
    virtual void ChartsCleared() = 0;
};

} // namespace th
