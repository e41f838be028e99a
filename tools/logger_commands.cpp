/*
 * Implements the cal-read and cal-write commands. Each parses its port arguments, opens and
 * identifies the logger through a LoggerSession, then drives one calibration job with RunJob at
 * kStepMs, and a JobObserver writes the progress to err. Reading fills a zeroed block and writes
 * the whole file atomically only when the job ends Done. Writing loads the file into the block
 * before the logger is touched. UploadProgress wraps a ProgressLine and adds a message for each
 * restart, and UploadFailure picks the error text from the job's state afterwards.
 */
#include "logger_commands.h"

#include "base/atomic_file.h"
#include "link/cal_read_job.h"
#include "link/protocol.h"
#include "link/run_job.h"
#include "logger_session.h"
#include "tool_errors.h"
#include "tune/cal_upload_job.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace th::log_tool {
namespace {

namespace fs = std::filesystem;

struct PortArgs {
    std::string device;
    std::string file;
};

// Accepts exactly three arguments with "--port" first or in the middle, so both "--port DEV
// out.bin" and "out.bin --port DEV" work. "--port" in last place, or any other count, gives
// nullopt, which both callers turn into a usage error.
std::optional<PortArgs> ParsePortArgs(std::span<const std::string_view> args)
{
    if (args.size() != 3)
        return std::nullopt;
    if (args[0] == "--port")
        return PortArgs{std::string(args[1]), std::string(args[2])};
    if (args[1] == "--port")
        return PortArgs{std::string(args[2]), std::string(args[0])};
    return std::nullopt;
}

// Percent on stderr: on a terminal rewritten as it changes and ended when the job ends;
// elsewhere one line with the last percent when the job ends.
class ProgressLine final : public JobObserver {
public:
    ProgressLine(std::ostream& err, std::string_view what, bool live)
        : err_(err)
        , what_(what)
        , live_(live)
    {
    }
    void jobProgress(int processed, int total) override
    {
        // Integer division: 37 of 128 gives 3700 / 128 = 28. A total of zero shows 0 instead of
        // dividing by it.
        const int percent = total > 0 ? processed * 100 / total : 0;
        // Only a change of percent is written, so repeated calls at the same percent cost nothing.
        // Because shown_ starts at -1, the first call always records.
        if (percent == shown_)
            return;
        shown_ = percent;
        if (live_)
            err_ << '\r' << what_ << ": " << percent << " %" << std::flush;
    }
    // On a terminal the line already shows the last percent and only needs ending. Elsewhere the
    // single final line is written only when some progress was heard; with none, nothing is
    // written.
    void jobFinished(JobResult) override
    {
        if (!live_ && shown_ >= 0)
            err_ << what_ << ": " << shown_ << " %";
        if (live_ || shown_ >= 0)
            err_ << '\n';
    }
    // A message of its own between two states of the line.
    void breakLine()
    {
        // Only a live line holding a partial percent has to be ended first; in the non-live case
        // nothing is on the line yet.
        if (live_ && shown_ >= 0)
            err_ << '\n';
    }

private:
    std::ostream& err_;
    std::string_view what_;
    bool live_;
    // -1 until the first progress call, which is how both jobFinished and breakLine tell that
    // nothing was shown.
    int shown_ = -1;
};

class UploadProgress final : public JobObserver {
public:
    UploadProgress(std::ostream& err, const CalUploadJob& job, bool live)
        : line_(err, "Writing the calibration", live)
        , err_(err)
        , job_(job)
    {
    }
    void jobProgress(int processed, int total) override
    {
        // Catches up on every restart the job counted since the last call, one message each,
        // numbered from 1. Restarts are noticed only when progress comes in.
        for (; heard_ < job_.restarts(); ++heard_) {
            line_.breakLine();
            err_ << "A block read back different: the image starts again (" << heard_ + 1 << " of "
                 << CalUploadJob::kMaxImageRestarts << ")\n";
        }
        line_.jobProgress(processed, total);
    }
    void jobFinished(JobResult result) override { line_.jobFinished(result); }

private:
    ProgressLine line_;
    std::ostream& err_;
    // The job must outlive this observer; in CalWriteCommand both are locals, with the job
    // declared first.
    const CalUploadJob& job_;
    int heard_ = 0;
};

// Only called after the upload ended other than Done. The checks run in order and the first that
// holds names the failure; the last text covers a parameter block that came back but differed.
std::string UploadFailure(const CalUploadJob& job)
{
    if (job.restartsExhausted())
        return "File upload error: the image never read back as sent ("
            + std::to_string(CalUploadJob::kMaxImageRestarts) + " restarts)";
    if (job.imageEndedEarly())
        return "File upload error: a block write was not acknowledged";
    if (!job.paramsCame())
        return "File upload error: the parameter block was not read back";
    return "File upload error: the parameter block read back different";
}

} // namespace

int CalReadCommand(std::span<const std::string_view> args, std::ostream& err, bool liveProgress)
{
    const auto parsed = ParsePortArgs(args);
    if (!parsed)
        return UsageError(err, "cal-read takes --port DEVICE and an output file");
    LoggerSession logger(parsed->device);
    if (const auto failed = Identify(logger, err))
        return *failed;
    // The firmware version must be strictly above kFirstCalibratedVersion.
    if (!(logger.version > kFirstCalibratedVersion))
        return InputError(err, "Version  mismatch.  Please reflash the Tallyhawk");
    // The job fills only the first kCalReadSize bytes; the rest stays zero and is written as
    // zeros, so the file always holds kCalBlockSize bytes.
    std::array<std::uint8_t, kCalBlockSize> block{};
    CalibrationReadJob read(std::span<std::uint8_t, kCalReadSize>(block.data(), kCalReadSize));
    ProgressLine progress(err, "Reading the calibration", liveProgress);
    if (RunJob(read, logger.port, kStepMs, &progress) != JobResult::Done)
        return InputError(err, "The calibration did not come whole; nothing written");
    // Reached only after a whole read, so a failed read leaves any existing file untouched.
    const WriteResult written = WriteFileAtomically(fs::path(parsed->file), {block});
    if (!written.ok)
        return InputError(err, written.Message());
    return kExitOk;
}

int CalWriteCommand(std::span<const std::string_view> args, std::ostream& err, bool liveProgress)
{
    const auto parsed = ParsePortArgs(args);
    if (!parsed)
        return UsageError(err, "cal-write takes --port DEVICE and a calibration file");
    std::array<std::uint8_t, kCalBlockSize> block{};
    std::ifstream file(parsed->file, std::ios::binary);
    // A missing or short file leaves gcount below the block size, and the error comes before the
    // port is opened. Bytes past kCalBlockSize are ignored.
    file.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    if (file.gcount() != static_cast<std::streamsize>(block.size()))
        return InputError(err,
            "Could not open file: " + parsed->file + " does not hold "
                + std::to_string(kCalBlockSize) + " bytes");
    LoggerSession logger(parsed->device);
    if (const auto failed = Identify(logger, err))
        return *failed;
    CalUploadJob upload(block);
    UploadProgress progress(err, upload, liveProgress);
    if (RunJob(upload, logger.port, kStepMs, &progress) != JobResult::Done)
        return InputError(err, UploadFailure(upload));
    err << "Calibration written and read back equal\n";
    return kExitOk;
}

} // namespace th::log_tool
