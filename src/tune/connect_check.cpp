/*
 * Compares the calibration read from the logger at a connect with the one this console last kept,
 * byte by byte over the image and the parameter block, and holds the console's copy while they
 * differ. The difference stays open until keepLoggers, sendConsoles or a saveBoth that writes both
 * files closes it, and each of these then calls heldNow, which stores the held calibration as the
 * kept one only when nothing is open. sendConsoles hands the image bytes to the grid writes as one
 * edit and flags parameters, which frameShown sends one at a time while the link is idle.
 */
#include "tune/connect_check.h"

#include "base/atomic_file.h"
#include "tune/change_ledger.h"
#include "tune/grid_writes.h"
#include "tune/tune_writes.h"

#include <algorithm>

namespace th {
namespace {

// Bytes outside the maps are sent in runs of at most this many.
constexpr int kRunBytes = 64;

} // namespace

// Keeps the folder and drops the last extension: "tunes/base.bin" gives "tunes/base-logger.bin"
// and "tunes/base-console.bin".
std::pair<std::filesystem::path, std::filesystem::path> BothFileNames(
    const std::filesystem::path& chosen)
{
    const std::filesystem::path stem = chosen.parent_path() / chosen.stem();
    return {stem.string() + "-logger.bin", stem.string() + "-console.bin"};
}

ConnectCheck::ConnectCheck(CalibrationState& calibration, TuneWrites& writes,
    GridWrites& gridWrites, KeptCalibration& kept)
    : calibration_(calibration)
    , writes_(writes)
    , gridWrites_(gridWrites)
    , kept_(kept)
{
}

bool ConnectCheck::calibrationReplaced(bool connected)
{
    // The counts below add up, so any earlier difference must be cleared first.
    close();
    const auto& kept = kept_.block();
    // With no connection, no loaded calibration or nothing kept yet, nothing opens and the held
    // calibration simply becomes the kept one.
    if (connected && calibration_.calLoaded && kept) {
        // Both blocks hold the image first and the parameters from kCalImageSize on, so each part
        // is compared at the same offsets.
        const KeptCalibration::Block held = HeldBlock(calibration_);
        for (int a = 0; a < kCalImageSize; ++a)
            imageBytes_ += held[std::size_t(a)] != (*kept)[std::size_t(a)] ? 1 : 0;
        for (int k = 0; k < kParamBlockSize; ++k)
            params_
                += held[std::size_t(kCalImageSize + k)] != (*kept)[std::size_t(kCalImageSize + k)]
                ? 1
                : 0;
        if (differingBytes() > 0) {
            // Holding the console's copy makes open() true, which keeps heldNow from overwriting
            // it until the user chooses.
            console_ = *kept;
            return true;
        }
    }
    heldNow();
    return false;
}

void ConnectCheck::heldNow()
{
    // While a difference is open, keeping would replace the console's calibration before the user
    // has decided about it.
    if (!open())
        kept_.keep(calibration_);
}

void ConnectCheck::close()
{
    console_.reset();
    imageBytes_ = 0;
    params_ = 0;
}

std::string ConnectCheck::differenceText() const
{
    if (!open())
        return {};
    return "The logger's calibration differs from the one this console last held: "
        + Plural(differingBytes(), " byte", " bytes");
}

std::optional<CalImage> ConnectCheck::consoleImage() const
{
    if (!open())
        return std::nullopt;
    // Only the image part of the block, its first kCalImageSize bytes.
    return CalImage(console_->data(), kCalImageSize);
}

void ConnectCheck::keepLoggers()
{
    close();
    heldNow();
}

void ConnectCheck::sendConsoles()
{
    if (!open())
        return;
    GridEdit edit;
    const KeptCalibration::Block& console = *console_;
    for (int a = 0; a < kCalImageSize; ++a) {
        const auto at = static_cast<std::size_t>(a);
        if (console[at] != calibration_.calBlock[at])
            edit.changes.push_back({a, a - a % kRunBytes, calibration_.calBlock[at], console[at]});
    }
    for (int k = 0; k < kParamBlockSize; ++k) {
        const std::uint8_t value = console[std::size_t(kCalImageSize + k)];
        // Every value is stored, but only differing parameters are flagged, replacing any flags
        // left from an earlier send.
        paramToSend_[std::size_t(k)] = value != calibration_.paramBlock[std::size_t(k)];
        paramValue_[std::size_t(k)] = value;
    }
    close();
    if (!edit.empty())
        (void)gridWrites_.apply(edit);
    // Gives the first flagged parameter its chance at once rather than at the next frame.
    frameShown();
    heldNow();
}

std::pair<WriteResult, WriteResult> ConnectCheck::saveBoth(const std::filesystem::path& chosen)
{
    if (!open())
        return {};
    const auto [loggerFile, consoleFile] = BothFileNames(chosen);
    const KeptCalibration::Block logger = HeldBlock(calibration_);
    std::pair<WriteResult, WriteResult> written{
        WriteFileAtomically(loggerFile, {logger}), WriteFileAtomically(consoleFile, {*console_})};
    // If either file fails, the difference stays open and the user can choose again.
    if (written.first.ok && written.second.ok)
        keepLoggers();
    return written;
}

void ConnectCheck::frameShown()
{
    ++framesSinceParam_;
    TuneLink& link = writes_.link();
    // With 9 frames per write, a parameter sent at frame 0 lets the next go at frame 9 at the
    // earliest; the counter starts at 9 so the first can go at once.
    if (framesSinceParam_ < kFramesPerParamWrite || !link.portOpen() || link.commandPending()
        || link.blockWritesWaiting())
        return;
    for (int k = 0; k < kParamBlockSize; ++k) {
        if (!paramToSend_[std::size_t(k)])
            continue;
        // The lowest flagged parameter goes; its flag is cleared whatever writeParam returns, and
        // the counter restarts only when one is sent.
        paramToSend_[std::size_t(k)] = false;
        (void)writes_.writeParam(k, paramValue_[std::size_t(k)]);
        framesSinceParam_ = 0;
        return;
    }
}

int ConnectCheck::paramsWaiting() const
{
    return static_cast<int>(std::count(paramToSend_.begin(), paramToSend_.end(), true));
}

} // namespace th
