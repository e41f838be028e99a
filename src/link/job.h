#pragma once

#include <cstdint>

namespace th {

class SerialPort;

enum class JobResult { Running, Done, Failed, Cancelled };

// Long work with the logger (a block read, later uploads and downloads). It holds the port from
// its start to its end and is advanced one step per tick of the fast timer, so the window goes
// on handling events and painting between steps. A step never waits: it sends, or takes what
// has arrived. Progress is processed() of total().
class Job {
public:
    virtual ~Job() = default;
    // Once, with the port open and held.
    virtual void start(SerialPort& port, std::uint32_t nowMs) = 0;
    [[nodiscard]] virtual JobResult step(SerialPort& port, std::uint32_t nowMs) = 0;
    [[nodiscard]] virtual int processed() const = 0;
    [[nodiscard]] virtual int total() const = 0;
};

// Whoever started a job hears of its progress and, exactly once, of its end.
class JobObserver {
public:
    virtual ~JobObserver() = default;
    virtual void jobProgress(int processed, int total) = 0;
    virtual void jobFinished(JobResult result) = 0;
    // The job's port was not open, and the search found no logger: the job then ends Failed.
    virtual void portNotFound() { }
};

} // namespace th
