/*
 * Tracks every image byte and parameter byte the tune window writes, through Queued, Sent and
 * Acknowledged to Verified or NotConfirmed, and stores the marks in the referenced
 * CalibrationState rather than in the ledger. Callers report each write's life in order through
 * queued, sent and answered. They then ask nextReadBack for the next span to read and report its
 * result with readBack or readBackUnanswered. settle keeps the per-byte failure bits in step with
 * the marks; those bits, not the marks, drive notConfirmedCount, and every event raises revision_.
 */
#include "tune/change_ledger.h"

namespace th {
namespace {

bool Waiting(ChangeState state)
{
    // These three states count as waiting in waitingCount, while Verified and NotConfirmed are
    // settled.
    return state == ChangeState::Queued || state == ChangeState::Sent
        || state == ChangeState::Acknowledged;
}

std::string WhyText(const ChangeMark& mark)
{
    switch (mark.why) {
    case ChangeWhy::NotSent:
        return "the write was never sent";
    case ChangeWhy::Unanswered:
        return "the logger did not answer the write";
    case ChangeWhy::ReadBackDiffers:
        // For sent 12 and held 13 this reads "sent 12, the logger holds 13".
        return "sent " + std::to_string(mark.sent) + ", the logger holds "
            + std::to_string(mark.readBack);
    case ChangeWhy::ReadBackUnanswered:
        return "the logger did not answer its read-back";
    case ChangeWhy::None:
        break;
    }
    return {};
}

} // namespace

std::string Plural(int n, const char* one, const char* many)
{
    // Plural(1, " change", " changes") gives "1 change", while 0 and 2 take the plural text.
    return std::to_string(n) + (n == 1 ? one : many);
}

std::string ChangeMarkText(const ChangeMark& mark)
{
    switch (mark.state) {
    case ChangeState::Queued:
        return "Queued: waits for its turn";
    case ChangeState::Sent:
        return "Sent: waits for the logger's answer";
    case ChangeState::Acknowledged:
        return "Acknowledged: to be read back";
    case ChangeState::Verified:
        return "Verified: read back equal";
    case ChangeState::NotConfirmed:
        return "Not confirmed: " + WhyText(mark);
    case ChangeState::None:
        break;
    }
    return {};
}

ChangeLedger::ChangeLedger(CalibrationState& calibration)
    : calibration_(calibration)
{
}

ChangeMark* ChangeLedger::mark(TuneWrite::Target target, int address)
{
    UnconfirmedMarks& marks = calibration_.unconfirmed;
    // Addresses outside the image or the parameter block give null, so every caller skips them.
    if (target == TuneWrite::Target::ImageBytes && address >= 0 && address < kCalImageSize)
        return &marks.imageChanges[static_cast<std::size_t>(address)];
    if (target == TuneWrite::Target::Parameter && address >= 0 && address < kParamBlockSize)
        return &marks.paramChanges[static_cast<std::size_t>(address)];
    return nullptr;
}

const ChangeMark& ChangeLedger::imageMark(int address) const
{
    // An out-of-range lookup returns a shared default-constructed mark rather than null.
    static const ChangeMark none;
    return address >= 0 && address < kCalImageSize
        ? calibration_.unconfirmed.imageChanges[static_cast<std::size_t>(address)]
        : none;
}

const ChangeMark& ChangeLedger::paramMark(int k) const
{
    static const ChangeMark none;
    return k >= 0 && k < kParamBlockSize
        ? calibration_.unconfirmed.paramChanges[static_cast<std::size_t>(k)]
        : none;
}

void ChangeLedger::queued(TuneWrite write)
{
    ++revision_;
    for (int a = write.address; a < write.address + write.length; ++a) {
        // The previously sent byte is kept, while the reason and read-back value are cleared.
        if (ChangeMark* m = mark(write.target, a))
            *m = ChangeMark{ChangeState::Queued, ChangeWhy::None, m->sent, 0};
    }
}

void ChangeLedger::sent(TuneWrite write, std::span<const std::uint8_t> bytes)
{
    ++revision_;
    // Only as many addresses are marked as both the write length and the given bytes allow.
    for (int i = 0; i < write.length && i < static_cast<int>(bytes.size()); ++i) {
        if (ChangeMark* m = mark(write.target, write.address + i))
            *m = ChangeMark{ChangeState::Sent, ChangeWhy::None, bytes[std::size_t(i)], 0};
    }
}

void ChangeLedger::answered(TuneWrite write, WriteOutcome outcome, std::uint8_t reply)
{
    ++revision_;
    // A write that is still queued leaves the marks as they are.
    if (outcome == WriteOutcome::Queued)
        return;
    const ChangeWhy why
        = outcome == WriteOutcome::Refused ? ChangeWhy::NotSent : ChangeWhy::Unanswered;
    for (int a = write.address; a < write.address + write.length; ++a) {
        if (outcome != WriteOutcome::Acknowledged)
            settle(write.target, a, ChangeState::NotConfirmed, why);
        else if (ChangeMark* m = mark(write.target, a))
            m->state = ChangeState::Acknowledged;
    }
    const ChangeMark* param = mark(write.target, write.address);
    // A parameter write's reply byte serves as its read-back. When it differs from the byte sent
    // at the first address, the mark fails at once; when it is equal, the mark stays Acknowledged
    // for a later read-back.
    if (outcome == WriteOutcome::Acknowledged && write.target == TuneWrite::Target::Parameter
        && param != nullptr && reply != param->sent)
        settle(write.target, write.address, ChangeState::NotConfirmed, ChangeWhy::ReadBackDiffers,
            reply);
}

void ChangeLedger::settle(
    TuneWrite::Target target, int address, ChangeState state, ChangeWhy why, std::uint8_t readBack)
{
    ChangeMark* m = mark(target, address);
    if (m == nullptr)
        return;
    m->state = state;
    m->why = why;
    m->readBack = readBack;
    const bool failed = state == ChangeState::NotConfirmed;
    const auto at = static_cast<std::size_t>(address);
    // Verified clears the failure bit and NotConfirmed sets it. The index is in range because mark
    // returned non-null.
    if (target == TuneWrite::Target::ImageBytes)
        calibration_.unconfirmed.image[at] = failed;
    else
        calibration_.unconfirmed.params[at] = failed;
}

std::optional<ReadBackSpan> ChangeLedger::nextReadBack() const
{
    const UnconfirmedMarks& marks = calibration_.unconfirmed;
    for (int a = 0; a < kCalImageSize; ++a) {
        if (marks.imageChanges[static_cast<std::size_t>(a)].state != ChangeState::Acknowledged)
            continue;
        int last = a;
        // The span runs from the first acknowledged address to the last acknowledged one within
        // kReadBackBytes of it. With marks at 100 and 105 it covers 100 to 105, and readBack skips
        // the bytes between them.
        for (int b = a; b < a + kReadBackBytes && b < kCalImageSize; ++b) {
            if (marks.imageChanges[static_cast<std::size_t>(b)].state == ChangeState::Acknowledged)
                last = b;
        }
        return ReadBackSpan{TuneWrite::Target::ImageBytes, a, last - a + 1};
    }
    // Image spans come first, and any acknowledged parameter causes the whole parameter block to
    // be read back.
    for (const ChangeMark& m : marks.paramChanges) {
        if (m.state == ChangeState::Acknowledged)
            return ReadBackSpan{TuneWrite::Target::Parameter, 0, kParamBlockSize};
    }
    return std::nullopt;
}

void ChangeLedger::readBack(const ReadBackSpan& span, std::span<const std::uint8_t> bytes)
{
    ++revision_;
    // An answer ends the run of unanswered tries.
    tries_ = 0;
    for (int i = 0; i < span.length && i < static_cast<int>(bytes.size()); ++i) {
        ChangeMark* m = mark(span.target, span.address + i);
        if (m == nullptr || m->state != ChangeState::Acknowledged)
            continue;
        const std::uint8_t held = bytes[static_cast<std::size_t>(i)];
        if (held == m->sent)
            settle(span.target, span.address + i, ChangeState::Verified, ChangeWhy::None);
        else
            settle(span.target, span.address + i, ChangeState::NotConfirmed,
                ChangeWhy::ReadBackDiffers, held);
    }
}

void ChangeLedger::readBackUnanswered(const ReadBackSpan& span)
{
    ++revision_;
    // Parameter spans use key -2, which no image address can take, so image tries and parameter
    // tries are counted apart.
    const int key = span.target == TuneWrite::Target::Parameter ? -2 : span.address;
    // Only consecutive failures for the same span start add up; any other key starts the count
    // again at 1.
    tries_ = key == triedAddress_ ? tries_ + 1 : 1;
    triedAddress_ = key;
    if (tries_ < kReadBackTries)
        return;
    // After kReadBackTries failures in a row, the acknowledged marks of the span settle as
    // unanswered and counting starts over.
    tries_ = 0;
    for (int i = 0; i < span.length; ++i) {
        const ChangeMark* m = mark(span.target, span.address + i);
        if (m != nullptr && m->state == ChangeState::Acknowledged)
            settle(span.target, span.address + i, ChangeState::NotConfirmed,
                ChangeWhy::ReadBackUnanswered);
    }
}

int ChangeLedger::waitingCount() const
{
    int n = 0;
    for (const ChangeMark& m : calibration_.unconfirmed.imageChanges)
        n += Waiting(m.state) ? 1 : 0;
    for (const ChangeMark& m : calibration_.unconfirmed.paramChanges)
        n += Waiting(m.state) ? 1 : 0;
    return n;
}

int ChangeLedger::notConfirmedCount() const
{
    const UnconfirmedMarks& marks = calibration_.unconfirmed;
    // The memory flag adds one on top of the failed image and parameter bytes.
    return static_cast<int>(marks.image.count() + marks.params.count()) + (marks.memory ? 1 : 0);
}

std::string ChangeLedger::statusLine() const
{
    const int waiting = waitingCount();
    const int failed = notConfirmedCount();
    if (waiting == 0 && failed == 0)
        return {};
    if (waiting == 0)
        return Plural(failed,
            " change not confirmed by the logger: the window shows it, the logger "
            "may not hold it",
            " changes not confirmed by the logger: the window shows them, the logger may not "
            "hold them");
    // With 3 waiting and 1 failed, this gives "3 changes waiting, 1 not confirmed".
    std::string line = Plural(waiting, " change waiting", " changes waiting");
    if (failed > 0)
        line += ", " + std::to_string(failed) + " not confirmed";
    return line;
}

} // namespace th
