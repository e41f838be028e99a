#include "tune/change_verifier.h"

#include "link/protocol.h"

namespace th {
namespace {

constexpr std::uint8_t kImageRead = 9;
constexpr std::uint8_t kParamRead = 7;

} // namespace

ChangeVerifier::ChangeVerifier(ChangeLedger& ledger, TuneLink& link)
    : ledger_(ledger)
    , link_(link)
{
}

bool ChangeVerifier::useTurn()
{
    // Every read is answered in the exchange that serves it: one no longer waiting for its
    // turn and still unanswered was lost with the link, and is asked again.
    if (reading_ && link_.commandPending())
        return false;
    const std::optional<ReadBackSpan> span = ledger_.nextReadBack();
    if (!span)
        return false;
    const bool image = span->target == TuneWrite::Target::ImageBytes;
    CommandBuffer buffer;
    const int n = BuildCommand(buffer, image ? kImageRead : kParamRead,
        static_cast<std::uint32_t>(image ? span->address : 0),
        static_cast<std::uint32_t>(span->length));
    reading_ = true;
    link_.sendRead(std::span(buffer.bytes).first(static_cast<std::size_t>(n)), span->length,
        [this, s = *span](ReadOutcome outcome, std::span<const std::uint8_t> reply) {
            answered(s, outcome, reply);
        });
    return true;
}

void ChangeVerifier::answered(
    const ReadBackSpan& span, ReadOutcome outcome, std::span<const std::uint8_t> reply)
{
    reading_ = false;
    // A read replaced by a write before its turn is simply asked again later.
    if (outcome == ReadOutcome::Answered)
        ledger_.readBack(span, reply);
    else if (outcome == ReadOutcome::Unanswered)
        ledger_.readBackUnanswered(span);
    if (judged_)
        judged_();
}

} // namespace th
