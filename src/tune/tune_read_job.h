#pragma once

#include "base/calibration_state.h"
#include "link/cal_read_job.h"
#include "link/identify_job.h"
#include "link/job_chain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace th {

// The Tune button's fetch as one job: the identify when no logger has answered yet, then the
// calibration read. Firmware without a calibration ends it failed before the read.
class TuneReadJob final : public JobChain {
public:
    TuneReadJob(float knownVersion, std::span<std::uint8_t, kCalReadSize> into);

    [[nodiscard]] int processed() const override { return read_ ? read_->processed() : 0; }
    [[nodiscard]] int total() const override { return kCalReadSize; }

    // The identify's reply, when this job asked and it came.
    [[nodiscard]] const std::optional<std::array<std::uint8_t, kIdentifyReplySize>>&
    identified() const
    {
        return identified_;
    }
    [[nodiscard]] float version() const { return version_; }
    // Ended before the read: no logger answered, or its firmware carries no calibration.
    [[nodiscard]] bool refusedBeforeRead() const { return !read_.has_value(); }

private:
    Job* first() override;
    Job* next(JobResult result) override;
    Job* readOrRefuse();

    float version_;
    std::span<std::uint8_t, kCalReadSize> into_;
    IdentifyJob identify_;
    std::optional<std::array<std::uint8_t, kIdentifyReplySize>> identified_;
    std::optional<CalibrationReadJob> read_;
};

} // namespace th
