/*
 * Sends the editor's single-byte writes to the logger and keeps the calibration's marks on
 * unconfirmed changes in step with the replies. Each write method builds its packet in a local
 * buffer and hands it to send. send records the write in the ledger, sends it over the link and,
 * when the link answers at once (any outcome but Queued), passes the answer to writeAnswered.
 * Queued writes reach writeAnswered later from the polling loop. The query methods only read the
 * marks held in the shared CalibrationState.
 */
#include "tune/tune_writes.h"

#include "link/protocol.h"

namespace th {

// The ledger is built on the same CalibrationState that the marks are kept in.
TuneWrites::TuneWrites(TuneLink& link, CalibrationState& calibration)
    : link_(link)
    , calibration_(calibration)
    , ledger_(calibration)
{
}

WriteOutcome TuneWrites::writeImageByte(int address, std::uint8_t value)
{
    CommandBuffer buffer;
    // Only the first n bytes of the buffer form the packet; n is the length the builder reports.
    const int n = BuildWritePacket(
        buffer.bytes, kImageWrite, static_cast<std::uint16_t>(address), &value, 1);
    return send(std::span(buffer.bytes).first(static_cast<std::size_t>(n)),
        {TuneWrite::Target::ImageBytes, address, 1}, value);
}

WriteOutcome TuneWrites::writeParam(int k, std::uint8_t value)
{
    CommandBuffer buffer;
    const int n = BuildCommand(buffer, kParamWrite, static_cast<std::uint32_t>(k), value);
    return send(std::span(buffer.bytes).first(static_cast<std::size_t>(n)),
        {TuneWrite::Target::Parameter, k, 1}, value);
}

WriteOutcome TuneWrites::writeMemoryByte(int address, std::uint8_t value)
{
    CommandBuffer buffer;
    const int n
        = BuildCommand(buffer, kMemoryByteWrite, static_cast<std::uint32_t>(address), value);
    return send(std::span(buffer.bytes).first(static_cast<std::size_t>(n)),
        {TuneWrite::Target::MemoryByte, address, 1}, value);
}

WriteOutcome TuneWrites::send(
    std::span<const std::uint8_t> packet, TuneWrite write, std::uint8_t value)
{
    // The ledger hears of the write before the link sends it, so an answer the link gives at once
    // is recorded after the write.
    ledger_.sent(write, std::span(&value, 1));
    const TuneWriteResult result = link_.send(packet, write);
    if (result.outcome != WriteOutcome::Queued)
        writeAnswered(write, result.outcome, result.reply);
    return result.outcome;
}

void TuneWrites::writeAnswered(TuneWrite write, WriteOutcome outcome, std::uint8_t reply)
{
    // Queued means no answer yet, so neither the marks nor the ledger change.
    if (outcome == WriteOutcome::Queued)
        return;
    const bool acknowledged = outcome == WriteOutcome::Acknowledged;
    // Only an acknowledged parameter write with an index in range stores the reply. Any other
    // outcome leaves paramBlock as it was.
    if (acknowledged && write.target == TuneWrite::Target::Parameter && write.address >= 0
        && write.address < kParamBlockSize)
        calibration_.paramBlock[static_cast<std::size_t>(write.address)] = reply;
    // An acknowledgement clears the mark and any other answered outcome sets it.
    mark(write, !acknowledged);
    ledger_.answered(write, outcome, reply);
}

void TuneWrites::mark(TuneWrite write, bool unconfirmed)
{
    switch (write.target) {
    case TuneWrite::Target::ImageBytes:
        // Marks bytes address through address+length-1 and skips those outside the image; address
        // 5 with length 1 touches byte 5 only.
        for (int a = write.address; a < write.address + write.length; ++a) {
            if (a >= 0 && a < kCalImageSize)
                calibration_.unconfirmed.image[static_cast<std::size_t>(a)] = unconfirmed;
        }
        break;
    case TuneWrite::Target::Parameter:
        if (write.address >= 0 && write.address < kParamBlockSize)
            calibration_.unconfirmed.params[static_cast<std::size_t>(write.address)] = unconfirmed;
        break;
    case TuneWrite::Target::MemoryByte:
        // All memory-byte writes share one mark, so the latest answer decides it.
        calibration_.unconfirmed.memory = unconfirmed;
        break;
    }
}

bool TuneWrites::imageByteUnconfirmed(int address) const
{
    return address >= 0 && address < kCalImageSize
        && calibration_.unconfirmed.image[static_cast<std::size_t>(address)];
}

bool TuneWrites::paramUnconfirmed(int k) const
{
    return k >= 0 && k < kParamBlockSize
        && calibration_.unconfirmed.params[static_cast<std::size_t>(k)];
}

int TuneWrites::unconfirmedCount() const
{
    const UnconfirmedMarks& marks = calibration_.unconfirmed;
    // Set image marks plus set parameter marks, plus one when the memory mark is set.
    return static_cast<int>(marks.image.count() + marks.params.count()) + (marks.memory ? 1 : 0);
}

std::string TuneWrites::unconfirmedLine() const
{
    const int n = unconfirmedCount();
    if (n == 0)
        return {};
    // One change takes the singular wording; two or more take the plural with the number in front.
    if (n == 1)
        return "1 change not confirmed by the logger: the window shows it, the logger may not hold "
               "it";
    return std::to_string(n)
        + " changes not confirmed by the logger: the window shows them, the logger may not hold "
          "them";
}

} // namespace th
