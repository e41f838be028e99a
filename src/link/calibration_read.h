#pragma once

#include "link/cal_read_job.h"
#include "link/job.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace th {

class Link;
class Shell;

// Percent of a job's work done, for a progress bar.
[[nodiscard]] int ProgressPercent(int processed, int total);

// ReadCalibration as the console runs it outside polling (Save, quick save, the tune window):
// the port is opened when closed (the no-logger signal when it cannot be), firmware without a
// calibration is refused with its message, and the read itself runs as a job on the link's
// ticks, so the window keeps painting. While another exchange or polling holds the port the
// read is refused with a beep.
class LoggerCalibrationRead final : public JobObserver {
public:
    // Done when the whole calibration (image and parameter block) came; Cancelled when Review,
    // Exit or a closed port ended the read; Failed otherwise (the reason already shown or
    // heard: no logger, firmware without a calibration, the port busy, a reply that did not
    // come).
    using Done = std::function<void(JobResult result)>;
    using Progress = std::function<void(int percent)>;

    LoggerCalibrationRead(Link& link, Shell& shell);

    // Reads into destination (image in 0..4095, parameters in 4096..4130); done hears the end
    // exactly once, at once when the read cannot start. False, and done never called, while
    // a read of this reader still runs.
    bool start(
        std::span<std::uint8_t, kCalReadSize> destination, Done done, Progress progress = {});
    [[nodiscard]] bool running() const { return job_.has_value(); }

    void jobProgress(int processed, int total) override;
    void jobFinished(JobResult result) override;

private:
    void end(JobResult result);

    Link& link_;
    Shell& shell_;
    std::optional<CalibrationReadJob> job_;
    Done done_;
    Progress progress_;
};

} // namespace th
