#pragma once

#include "tune/change_ledger.h"
#include "tune/tune_link.h"

#include <functional>

namespace th {

// Reads acknowledged changes back from the logger, one stretch per turn between frames, and
// tells the ledger what the logger holds. Its turns are the row writes' spare ones, so reading
// back costs the frame rate no more than the writes do.
class ChangeVerifier {
public:
    ChangeVerifier(ChangeLedger& ledger, TuneLink& link);

    // A turn between frames is free: reads back the next stretch; true when a read went.
    [[nodiscard]] bool useTurn();
    // Told after every read-back has been judged, so a window can show it.
    void onJudged(std::function<void()> judged) { judged_ = std::move(judged); }
    [[nodiscard]] bool reading() const { return reading_; }

private:
    void answered(
        const ReadBackSpan& span, ReadOutcome outcome, std::span<const std::uint8_t> reply);

    ChangeLedger& ledger_;
    TuneLink& link_;
    bool reading_ = false;
    std::function<void()> judged_;
};

} // namespace th
