#pragma once

#include "link/job.h"

#include <cstdint>

namespace th {

// Drives a job to its end without a window: a step every tickMs of the clock, each reporting
// the job's progress. For the command-line tools and tests.
JobResult RunJob(Job& job, SerialPort& port, std::uint32_t tickMs, JobObserver* observer = nullptr);

} // namespace th
