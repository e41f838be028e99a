#pragma once

#include "link/job.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace th {

// Subjobs run one after another inside one job, so one cancel (Review, Exit, a closed port)
// ends them all and no next step starts after it. The whole ends with the result the chain
// gives after a subjob's end: the first failure, or done. A failure says why.
class JobChain : public Job {
public:
    void start(SerialPort& port, std::uint32_t nowMs) final;
    [[nodiscard]] JobResult step(SerialPort& port, std::uint32_t nowMs) final;
    // Why the chain failed; empty otherwise.
    [[nodiscard]] std::string_view failure() const { return failure_; }

protected:
    // The first subjob; nullptr when there is nothing to do (the chain is then done).
    [[nodiscard]] virtual Job* first() = 0;
    // The subjob after the running one ended with result; nullptr ends the chain with end()'s
    // result.
    [[nodiscard]] virtual Job* next(JobResult result) = 0;
    // Ends the chain as failed, saying why; returns nullptr for next().
    Job* fail(std::string why);
    [[nodiscard]] Job* running() const { return current_; }

private:
    Job* current_ = nullptr;
    JobResult end_ = JobResult::Done;
    std::string failure_;
};

} // namespace th
