/*
 * Fetches a calibration as a chain of jobs: first starts with the identify only when no version is
 * known, next runs the read after it, and readOrRefuse fails the chain before reading when the
 * version is not above kFirstCalibratedVersion.
 */
#include "tune/tune_read_job.h"

#include "link/link_state.h"

namespace th {

TuneReadJob::TuneReadJob(float knownVersion, std::span<std::uint8_t, kCalReadSize> into)
    : version_(knownVersion)
    , into_(into)
{
}

Job* TuneReadJob::first()
{
    // Clears the previous run's results, so a restarted job reports no stale identify or read.
    identified_.reset();
    read_.reset();
    if (version_ != 0.0f)
        return readOrRefuse();
    return &identify_;
}

Job* TuneReadJob::next(JobResult result)
{
    // Once the read exists, the identify is over: a Done ends the chain, and any other result is
    // the read's failure.
    if (read_)
        return result == JobResult::Done ? nullptr : fail("the calibration did not come whole");
    if (result != JobResult::Done)
        return fail("no logger answered");
    identified_ = identify_.reply();
    version_ = LoggerVersionFrom(identify_.reply()[0], identify_.reply()[1]);
    return readOrRefuse();
}

Job* TuneReadJob::readOrRefuse()
{
    if (!(version_ > kFirstCalibratedVersion))
        return fail("the firmware carries no calibration");
    read_.emplace(into_);
    return &*read_;
}

} // namespace th
