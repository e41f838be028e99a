#pragma once

#include "link/job.h"

#include <cstdint>
#include <functional>

namespace th {

// Drives a job to its end without a window: a step every tickMs of the clock, each reporting
// the job's progress. For the command-line tools and tests. A cancel asked for between steps
// ends the job as Cancelled, as the console's Review does.
JobResult RunJob(Job& job, SerialPort& port, std::uint32_t tickMs, JobObserver* observer = nullptr,
    const std::function<bool()>& cancelAsked = {});

} // namespace th
