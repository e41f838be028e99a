#pragma once

#include "base/calibration_state.h"
#include "tune/change_ledger.h"
#include "tune/tune_link.h"

#include <cstdint>
#include <span>
#include <string>

namespace th {

// Sends the editor's writes and marks, in the calibration held, the changes the logger has not
// confirmed. A change whose write gets no reply is kept (the image or input shows it) but is
// marked, never shown as done; a later acknowledged write of the same place, or a calibration
// adopted whole, clears the mark.
class TuneWrites {
public:
    TuneWrites(TuneLink& link, CalibrationState& calibration);

    // One image byte (block write, type 10).
    WriteOutcome writeImageByte(int address, std::uint8_t value);
    // One parameter (type 6). The reply is the value the logger now holds: it replaces
    // ParamBlock[k]. Without a reply ParamBlock stays as it was.
    WriteOutcome writeParam(int k, std::uint8_t value);
    // One byte of the logger's memory (type 0).
    WriteOutcome writeMemoryByte(int address, std::uint8_t value);

    // The outcome of a write the polling loop sent later (a queued single write or one packet
    // of a block adjust).
    void writeAnswered(TuneWrite write, WriteOutcome outcome, std::uint8_t reply);

    [[nodiscard]] bool imageByteUnconfirmed(int address) const;
    [[nodiscard]] bool paramUnconfirmed(int k) const;
    [[nodiscard]] bool memoryWriteUnconfirmed() const { return calibration_.unconfirmed.memory; }
    [[nodiscard]] int unconfirmedCount() const;
    // The window's line on unconfirmed changes; empty when there are none.
    [[nodiscard]] std::string unconfirmedLine() const;

    [[nodiscard]] TuneLink& link() { return link_; }
    [[nodiscard]] ChangeLedger& ledger() { return ledger_; }
    [[nodiscard]] const ChangeLedger& ledger() const { return ledger_; }

private:
    WriteOutcome send(std::span<const std::uint8_t> packet, TuneWrite write, std::uint8_t value);
    void mark(TuneWrite write, bool unconfirmed);

    TuneLink& link_;
    CalibrationState& calibration_;
    ChangeLedger ledger_;
};

} // namespace th
