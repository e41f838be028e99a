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
enum class PortResult;

// Percent of a job's work done, for a progress bar.
[[nodiscard]] int ProgressPercent(int processed, int total);

// ReadCalibration as the console runs it outside polling (Save, quick save, the tune window):
// a closed port is searched for over the ticks (the no-logger signal when no logger answers),
// firmware without a calibration is refused with its message, and the read itself runs as a
// job on the link's ticks, so the window keeps painting. While another exchange or polling
// holds the port the read is refused with a beep.
class LoggerCalibrationRead final : public JobObserver {
public:
    // Done when the whole calibration (image and parameter block) came; Cancelled when Review,
    // Exit or a closed port ended the read or its port search; Failed otherwise (the reason
    // already shown or heard: no logger, firmware without a calibration, the port busy, a reply
    // that did not come).
    using Done = std::function<void(JobResult result)>;
    using Progress = std::function<void(int percent)>;

    LoggerCalibrationRead(Link& link, Shell& shell);

    // Reads into destination (image in 0..4095, parameters in 4096..4130); done hears the end
    // exactly once: at once when the read cannot start, or from a later tick. False, and done
    // never called, while a read of this reader (or its port search) still runs.
    bool start(
        std::span<std::uint8_t, kCalReadSize> destination, Done done, Progress progress = {});
    [[nodiscard]] bool running() const { return opening_ || job_.has_value(); }

    void jobProgress(int processed, int total) override;
    void jobFinished(JobResult result) override;

private:
    void readOnPort(PortResult port, std::span<std::uint8_t, kCalReadSize> destination);
    void end(JobResult result);

    Link& link_;
    Shell& shell_;
    std::optional<CalibrationReadJob> job_;
    Done done_;
    Progress progress_;
    bool opening_ = false;
};

} // namespace th
