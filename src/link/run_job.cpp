/*
 * Runs a job to its end by sleeping tickMs, then either stepping the job or, if a cancel was
 * asked, ending it as Cancelled without a step. Progress is reported after each tick and the final
 * result exactly once.
 */
#include "link/run_job.h"

#include "link/serial_port.h"

namespace th {

JobResult RunJob(Job& job, SerialPort& port, std::uint32_t tickMs, JobObserver* observer,
    const std::function<bool()>& cancelAsked)
{
    Clock& clock = port.clock();
    job.start(port, clock.nowMs());
    for (;;) {
        clock.sleepMs(tickMs);
        const JobResult result
            = cancelAsked && cancelAsked() ? JobResult::Cancelled : job.step(port, clock.nowMs());
        if (observer != nullptr)
            observer->jobProgress(job.processed(), job.total());
        if (result != JobResult::Running) {
            if (observer != nullptr)
                observer->jobFinished(result);
            return result;
        }
    }
}

} // namespace th
