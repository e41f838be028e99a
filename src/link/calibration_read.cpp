/*
 * Drives one calibration read from port opening to its end callback: start asks the link for the
 * port, readOnPort reacts to the outcome, checks the logger version and starts a
 * CalibrationReadJob, and the observer calls pass on progress and the result. end is the one place
 * done is called.
 */
#include "link/calibration_read.h"

#include "base/shell.h"
#include "link/link.h"

namespace th {

int ProgressPercent(int processed, int total)
{
    // Multiplies in 64 bits before dividing, so large counts do not overflow; a total of zero
    // gives 0, and 2048 of 4131 gives 49.
    return total > 0 ? static_cast<int>(static_cast<long long>(processed) * 100 / total) : 0;
}

LoggerCalibrationRead::LoggerCalibrationRead(Link& link, Shell& shell)
    : link_(link)
    , shell_(shell)
{
}

bool LoggerCalibrationRead::start(
    std::span<std::uint8_t, kCalReadSize> destination, Done done, Progress progress)
{
    if (running())
        return false;
    done_ = std::move(done);
    progress_ = std::move(progress);
    opening_ = true;
    link_.OpenPortThen([this, destination](PortResult port) {
        opening_ = false;
        readOnPort(port, destination);
    });
    return true;
}

void LoggerCalibrationRead::readOnPort(
    PortResult port, std::span<std::uint8_t, kCalReadSize> destination)
{
    switch (port) {
    case PortResult::Open:
        break;
    case PortResult::NoLogger:
        NoLoggerSignal(shell_);
        end(JobResult::Failed);
        return;
    case PortResult::Busy:
        shell_.beep();
        end(JobResult::Failed);
        return;
    case PortResult::Cancelled:
        end(JobResult::Cancelled);
        return;
    }
    // Written as a negated greater-than, so a version that compares unordered is refused too.
    if (!(link_.state().loggerVersion > kFirstCalibratedVersion)) {
        shell_.messageBox("Version  mismatch.  Please reflash the Tallyhawk", "Error");
        end(JobResult::Failed);
        return;
    }
    job_.emplace(destination);
    if (link_.StartJob(*job_, *this) != PortResult::Open) {
        job_.reset();
        shell_.beep();
        end(JobResult::Failed);
    }
}

void LoggerCalibrationRead::jobProgress(int processed, int total)
{
    if (progress_)
        progress_(ProgressPercent(processed, total));
}

void LoggerCalibrationRead::jobFinished(JobResult result)
{
    // The job is dropped before done runs, so running() is already false there.
    job_.reset();
    end(result);
}

void LoggerCalibrationRead::end(JobResult result)
{
    // Taken first: the caller may start the next read from its done.
    Done done = std::move(done_);
    done_ = nullptr;
    progress_ = nullptr;
    if (done)
        done(result);
}

} // namespace th
