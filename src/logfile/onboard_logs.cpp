#include "logfile/onboard_logs.h"

#include "base/shell.h"
#include "link/link.h"
#include "logfile/calibration_reader.h"

#include <algorithm>

namespace th {

OnboardLogs::OnboardLogs(OnboardLogsParts parts, OnboardLogsView& view)
    : parts_(std::move(parts))
    , view_(view)
    , calibration_(kCalBlockSize)
    , calRead_(parts_.link, parts_.shell)
{
}

bool OnboardLogs::refused()
{
    if (IsPolling(parts_.mode()) || work_ != Work::None || parts_.link.jobRunning()) {
        parts_.shell.beep();
        return true;
    }
    return false;
}

void OnboardLogs::Label10Click()
{
    if (!refused())
        start(Work::Directory, directoryJob_);
}

void OnboardLogs::btnDownloadLogsClick()
{
    base_ = parts_.baseName();
    if (!refused())
        start(Work::DownloadDirectory, directoryJob_);
}

bool OnboardLogs::ResetAllowed()
{
    return !refused();
}

void OnboardLogs::btnResetLogsClick()
{
    if (!refused())
        start(Work::ResetDirectory, directoryJob_);
}

void OnboardLogs::start(Work work, Job& job)
{
    if (&job == &directoryJob_)
        view_.showLogStatus(std::string(kReadingStatus));
    work_ = work;
    const PortResult started = parts_.link.StartJob(job, *this);
    if (started == PortResult::Open)
        return;
    const Work was = work_;
    work_ = Work::None;
    view_.hideProgress();
    if (started == PortResult::Busy) {
        parts_.shell.beep();
        if (&job == &directoryJob_)
            showDirectory(directory_);
        return;
    }
    // No logger: the directory reads as empty, and nothing more happens.
    NoLoggerSignal(parts_.shell);
    if (was != Work::Download && was != Work::Reset)
        showDirectory({});
}

void OnboardLogs::showDirectory(LogDirectory directory)
{
    directory_ = directory;
    view_.showLogStatus(LogStatusText(directory));
}

void OnboardLogs::jobProgress(int processed, int total)
{
    if (work_ == Work::Download || work_ == Work::Reset)
        view_.showProgress(processed, total);
}

void OnboardLogs::jobFinished(JobResult result)
{
    const Work done = work_;
    work_ = Work::None;
    switch (done) {
    case Work::Directory:
        showDirectory(directoryJob_.directory());
        break;
    case Work::DownloadDirectory:
    case Work::ResetDirectory:
        showDirectory(directoryJob_.directory());
        if (result == JobResult::Cancelled || directory_.blocks == 0)
            break;
        if (done == Work::DownloadDirectory)
            beginDownload();
        else
            beginReset();
        break;
    case Work::Download:
        finishDownload(result);
        break;
    case Work::Reset:
        view_.hideProgress();
        showDirectory(resetJob_.directory());
        break;
    case Work::Calibration:
    case Work::None:
        break;
    }
}

// The calibration goes into the files when it can be read. The read runs as a job of its own
// on the link's ticks; a Review meanwhile closes the port, and the download is then not started.
void OnboardLogs::beginDownload()
{
    std::fill(calibration_.begin(), calibration_.end(), std::uint8_t{0});
    withCalibration_ = false;
    if (!parts_.calibrationWanted()) {
        startDownload();
        return;
    }
    work_ = Work::Calibration;
    const auto into = std::span<std::uint8_t, kCalReadSize>(calibration_.data(), kCalReadSize);
    const bool started = calRead_.start(into, [this](bool read) {
        work_ = Work::None;
        withCalibration_ = read;
        if (!read)
            std::fill(calibration_.begin(), calibration_.end(), std::uint8_t{0});
        startDownload();
    });
    if (!started) {
        work_ = Work::None;
        startDownload();
    }
}

void OnboardLogs::startDownload()
{
    if (!parts_.link.portOpen())
        return;
    ComposeDownloadHeader(parts_.files.header, parts_.files.currentComment, withCalibration_,
        parts_.settings.analog, parts_.link.state().loggerSerial);
    downloadJob_.emplace(directory_.blocks);
    view_.showProgress(0, downloadJob_->total());
    start(Work::Download, *downloadJob_);
}

void OnboardLogs::finishDownload(JobResult result)
{
    view_.hideProgress();
    const bool complete = result == JobResult::Done;
    const DownloadedLogs logs{parts_.files.header.Bytes(),
        withCalibration_ ? std::span<const std::uint8_t>(calibration_)
                         : std::span<const std::uint8_t>(),
        downloadJob_->received(), complete};
    const std::filesystem::path folder = parts_.folder();
    report_ = SaveDownloadedLogs(folder, base_, logs);
    view_.downloadSaved(report_, folder);
    for (int i = 0; i < report_.blocksWithoutMarker; ++i)
        parts_.shell.beep();
    // A download the user ended (Review, Exit) is not reported as a problem.
    const std::string problem
        = DownloadProblemText(report_, complete || result == JobResult::Cancelled);
    if (!problem.empty())
        parts_.shell.messageBox(problem, std::string(kTitle));
}

void OnboardLogs::beginReset()
{
    view_.showProgress(0, LogResetJob::kEraseSteps);
    start(Work::Reset, resetJob_);
}

} // namespace th
