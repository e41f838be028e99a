#pragma once

#include "base/calibration_state.h"
#include "tune/tune_link.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace th {

// "1 byte", "3 bytes": the count and the word for it (each word with its leading space).
[[nodiscard]] std::string Plural(int n, const char* one, const char* many);

// A stretch of the logger's memory to read back: image bytes (type 9) or the parameter block.
struct ReadBackSpan {
    TuneWrite::Target target = TuneWrite::Target::ImageBytes;
    int address = 0;
    int length = 0;
};

// Where every changed image byte and parameter stands: queued, sent, acknowledged, verified
// (read back equal) or not confirmed, and why. The marks live in the calibration held, so a
// calibration adopted whole takes them away with it.
class ChangeLedger {
public:
    static constexpr int kReadBackBytes = 64;
    static constexpr int kReadBackTries = 3;

    explicit ChangeLedger(CalibrationState& calibration);

    void queued(TuneWrite write);
    // The write's bytes went to the link (the parameter's value for a parameter).
    void sent(TuneWrite write, std::span<const std::uint8_t> bytes);
    // A parameter's reply is the value the logger now holds: a read-back in itself.
    void answered(TuneWrite write, WriteOutcome outcome, std::uint8_t reply);

    // The next stretch holding acknowledged changes, at most kReadBackBytes long.
    [[nodiscard]] std::optional<ReadBackSpan> nextReadBack() const;
    void readBack(const ReadBackSpan& span, std::span<const std::uint8_t> bytes);
    // A read-back that did not come: tried again, then the changes end not confirmed.
    void readBackUnanswered(const ReadBackSpan& span);

    [[nodiscard]] const ChangeMark& imageMark(int address) const;
    [[nodiscard]] const ChangeMark& paramMark(int k) const;
    // Queued, sent or acknowledged: not yet known to be held.
    [[nodiscard]] int waitingCount() const;
    [[nodiscard]] int notConfirmedCount() const;
    // "3 changes waiting, 1 not confirmed"; empty when nothing waits or failed.
    [[nodiscard]] std::string statusLine() const;
    // Grows with every change of a mark, so a window redraws only when something moved.
    [[nodiscard]] unsigned revision() const { return revision_; }

private:
    [[nodiscard]] ChangeMark* mark(TuneWrite::Target target, int address);
    void settle(TuneWrite::Target target, int address, ChangeState state, ChangeWhy why,
        std::uint8_t readBack = 0);

    CalibrationState& calibration_;
    unsigned revision_ = 0;
    int tries_ = 0;
    int triedAddress_ = -1;
};

// What a mark says to the user: its state, and for a change not confirmed why; empty for none.
[[nodiscard]] std::string ChangeMarkText(const ChangeMark& mark);

} // namespace th
