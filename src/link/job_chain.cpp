#include "link/job_chain.h"

#include <utility>

namespace th {

void JobChain::start(SerialPort& port, std::uint32_t nowMs)
{
    end_ = JobResult::Done;
    failure_.clear();
    current_ = first();
    if (current_ != nullptr)
        current_->start(port, nowMs);
}

JobResult JobChain::step(SerialPort& port, std::uint32_t nowMs)
{
    if (current_ == nullptr)
        return end_;
    const JobResult result = current_->step(port, nowMs);
    if (result == JobResult::Running)
        return JobResult::Running;
    current_ = next(result);
    if (current_ == nullptr)
        return end_;
    // The next subjob sends at once; its replies are taken from the following tick on.
    current_->start(port, nowMs);
    return JobResult::Running;
}

Job* JobChain::fail(std::string why)
{
    end_ = JobResult::Failed;
    failure_ = std::move(why);
    return nullptr;
}

} // namespace th
