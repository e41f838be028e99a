/*
 * Runs the download as a chain of jobs. first() picks identify, or the directory when the identity
 * is already known. next() reads each finished job's result and returns the following job, or
 * nullptr to end the chain. phase_ records which job is running, so next() knows how to read its
 * result. Failures end the chain through fail() with a message. The chunk download is built only
 * once the directory gives the block count, so processed, total and received stay empty until
 * then.
 */
#include "link/log_memory_download_job.h"

#include "link/link_state.h"

#include <algorithm>
#include <utility>

namespace th {

// known_ is fixed here from a nonzero version and alone decides whether first() skips the
// identify. hadKeptPart_ survives the later reset of kept_.
LogMemoryDownloadJob::LogMemoryDownloadJob(
    LoggerIdentity known, bool calibrationWanted, std::optional<DownloadResume> kept)
    : known_(known.known())
    , calibrationWanted_(calibrationWanted)
    , identity_(known)
    , calibration_(kCalBlockSize)
    , kept_(std::move(kept))
    , hadKeptPart_(kept_.has_value())
{
}

int LogMemoryDownloadJob::processed() const
{
    return download_ ? download_->processed() : 0;
}

int LogMemoryDownloadJob::total() const
{
    return download_ ? download_->total() : 0;
}

std::span<const std::uint8_t> LogMemoryDownloadJob::received() const
{
    return download_ ? download_->received() : std::span<const std::uint8_t>();
}

Job* LogMemoryDownloadJob::first()
{
    if (known_) {
        phase_ = Phase::Directory;
        return &directory_;
    }
    phase_ = Phase::Identify;
    return &identify_;
}

Job* LogMemoryDownloadJob::next(JobResult result)
{
    switch (phase_) {
    case Phase::Identify:
        return afterIdentify(result);
    case Phase::SerialNumber:
        // A serial number that does not come reads as 0, as before any logger answered.
        if (result == JobResult::Done)
            identity_.serial = SerialNumberFrom(serialReply_);
        phase_ = Phase::Directory;
        return &directory_;
    case Phase::Directory:
        return afterDirectory(result);
    case Phase::Calibration:
        // Only Done counts. Any other result zeros the whole block, so calibration() never shows a
        // partial read.
        withCalibration_ = result == JobResult::Done;
        calibrationFailed_ = !withCalibration_;
        if (!withCalibration_)
            std::fill(calibration_.begin(), calibration_.end(), std::uint8_t{0});
        return chunks();
    case Phase::Chunks:
        return result == JobResult::Done ? nullptr : fail("the download was incomplete");
    }
    return nullptr;
}

Job* LogMemoryDownloadJob::afterIdentify(JobResult result)
{
    if (result != JobResult::Done)
        return fail("no logger answered");
    const auto& reply = identify_.reply();
    identity_.version = LoggerVersionFrom(reply[0], reply[1]);
    // The serial number is cleared first, so a logger too old to report one leaves 0 rather than
    // an earlier value.
    identity_.serial = 0;
    if (identity_.version < kSerialNumberVersion) {
        phase_ = Phase::Directory;
        return &directory_;
    }
    phase_ = Phase::SerialNumber;
    return &serial_;
}

Job* LogMemoryDownloadJob::afterDirectory(JobResult result)
{
    if (result != JobResult::Done)
        return fail("the log directory did not come");
    directoryRead_ = true;
    // A memory of zero blocks has nothing to read: nullptr ends the chain as done, before any
    // calibration.
    if (directory().blocks == 0)
        return nullptr;
    return calibrationOrChunks();
}

Job* LogMemoryDownloadJob::calibrationOrChunks()
{
    if (!calibrationWanted_)
        return chunks();
    // A version equal to kFirstCalibratedVersion also counts as a mismatch, and the chunks then
    // run without a calibration.
    if (!(identity_.version > kFirstCalibratedVersion)) {
        versionMismatch_ = true;
        return chunks();
    }
    phase_ = Phase::Calibration;
    // The reader writes only into the first kCalReadSize bytes of the zeroed calibration block.
    calRead_.emplace(std::span<std::uint8_t, kCalReadSize>(calibration_.data(), kCalReadSize));
    return &*calRead_;
}

Job* LogMemoryDownloadJob::chunks()
{
    phase_ = Phase::Chunks;
    std::span<const std::uint8_t> taken;
    if (kept_) {
        // A reason from ResumeRefusal means the kept part no longer fits this logger. The download
        // then starts at 0 and the reason is kept for resumeRefusal().
        if (auto why = ResumeRefusal(*kept_, identity_.serial, directory()))
            resumeRefusal_ = std::move(*why);
        else
            taken = kept_->memory;
    }
    // 0 when nothing was kept or the kept part was refused.
    resumedFrom_ = taken.size();
    download_.emplace(directory().blocks, taken);
    kept_.reset(); // copied into the download's memory
    return &*download_;
}

} // namespace th
