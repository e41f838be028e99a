#pragma once

#include "link/block_read_job.h"
#include "link/cal_read_job.h"
#include "link/download_resume.h"
#include "link/identify_job.h"
#include "link/job_chain.h"
#include "link/log_directory_job.h"
#include "link/log_download_job.h"
#include "link/serial_number_read.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace th {

// What the console knows of the logger: its version (0 before any logger answered) and its
// serial number.
struct LoggerIdentity {
    float version = 0.0f;
    std::uint16_t serial = 0;
    [[nodiscard]] bool known() const { return version != 0.0f; }
};

// The whole "Download Logs" as one job, for the console and the command-line tool alike: the
// identify and the serial number when the logger is not yet known, the directory, the
// calibration when wanted (only from firmware that carries one), then the memory in chunks.
// A memory without blocks ends done after the directory. Progress is the chunks'.
// With the kept part of an earlier download, the chunks go on after it when the logger's
// serial number and directory are still those it came with; otherwise they start again at 0
// and resumeRefusal() says why.
class LogMemoryDownloadJob final : public JobChain {
public:
    enum class Phase { Identify, SerialNumber, Directory, Calibration, Chunks };
    static constexpr float kSerialNumberVersion = 4.0f;

    LogMemoryDownloadJob(LoggerIdentity known, bool calibrationWanted,
        std::optional<DownloadResume> kept = std::nullopt);

    [[nodiscard]] int processed() const override;
    [[nodiscard]] int total() const override;

    [[nodiscard]] Phase phase() const { return phase_; }
    // The identity the header carries: as known at the start, or as the logger gave it now.
    [[nodiscard]] const LoggerIdentity& identity() const { return identity_; }
    // Whether this job asked the logger who it is.
    [[nodiscard]] bool identifiedNow() const { return !known_; }
    [[nodiscard]] bool directoryRead() const { return directoryRead_; }
    [[nodiscard]] LogDirectory directory() const { return directory_.directory(); }
    // The calibration block (8192 bytes, zeros unless the read came whole).
    [[nodiscard]] std::span<const std::uint8_t> calibration() const { return calibration_; }
    [[nodiscard]] bool withCalibration() const { return withCalibration_; }
    // A calibration was wanted but the firmware carries none.
    [[nodiscard]] bool versionMismatch() const { return versionMismatch_; }
    // The calibration was read but did not come whole.
    [[nodiscard]] bool calibrationFailed() const { return calibrationFailed_; }
    [[nodiscard]] bool chunksStarted() const { return download_.has_value(); }
    [[nodiscard]] std::span<const std::uint8_t> received() const;
    // The bytes taken over from the kept part (0: the chunks started at the memory's start).
    [[nodiscard]] std::size_t resumedFrom() const { return resumedFrom_; }
    // Why a kept part was not used; empty when it was, or when there was none.
    [[nodiscard]] const std::string& resumeRefusal() const { return resumeRefusal_; }
    // Whether the job was given a kept part at all.
    [[nodiscard]] bool hadKeptPart() const { return hadKeptPart_; }

private:
    Job* first() override;
    Job* next(JobResult result) override;
    Job* afterIdentify(JobResult result);
    Job* afterDirectory(JobResult result);
    Job* calibrationOrChunks();
    Job* chunks();

    const bool known_;
    const bool calibrationWanted_;
    LoggerIdentity identity_;
    Phase phase_ = Phase::Identify;
    IdentifyJob identify_;
    SerialReply serialReply_{};
    BlockReadJob serial_ = SerialNumberJob(serialReply_);
    LogDirectoryJob directory_;
    bool directoryRead_ = false;
    std::vector<std::uint8_t> calibration_;
    std::optional<CalibrationReadJob> calRead_;
    bool withCalibration_ = false;
    bool versionMismatch_ = false;
    bool calibrationFailed_ = false;
    std::optional<LogDownloadJob> download_;
    std::optional<DownloadResume> kept_;
    const bool hadKeptPart_;
    std::size_t resumedFrom_ = 0;
    std::string resumeRefusal_;
};

} // namespace th
