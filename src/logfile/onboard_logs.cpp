#include "logfile/onboard_logs.h"

#include "base/shell.h"
#include "link/link.h"

#include <utility>

namespace th {

OnboardLogs::OnboardLogs(OnboardLogsParts parts, OnboardLogsView& view)
    : parts_(std::move(parts))
    , view_(view)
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
    if (refused())
        return;
    const LinkState& known = parts_.link.state();
    downloadJob_.emplace(LoggerIdentity{known.loggerVersion, known.loggerSerial},
        parts_.calibrationWanted(), readKeptPart());
    directoryShown_ = false;
    resumeNoted_ = false;
    start(Work::Download, *downloadJob_);
}

std::optional<DownloadResume> OnboardLogs::readKeptPart()
{
    if (parts_.partialFile.empty())
        return std::nullopt;
    PartialDownloadRead read = ReadPartialDownload(parts_.partialFile);
    if (!read.problem.empty())
        view_.showDownloadNote(read.problem);
    return std::move(read.kept);
}

// Said once the chunks start, when the job has compared the kept part with the logger.
void OnboardLogs::noteResume()
{
    const LogMemoryDownloadJob& job = *downloadJob_;
    if (resumeNoted_ || !job.chunksStarted() || !job.hadKeptPart())
        return;
    resumeNoted_ = true;
    if (!job.resumeRefusal().empty())
        view_.showDownloadNote(StartAgainText(job.resumeRefusal()));
    else
        view_.showDownloadNote(ResumingText(job.resumedFrom(), LogMemoryBytes(job.directory())));
}

void OnboardLogs::btnResetLogsClick()
{
    if (!refused())
        start(Work::ResetDirectory, directoryJob_);
}

void OnboardLogs::start(Work work, Job& job)
{
    if (work != Work::Reset)
        view_.showLogStatus(std::string(kReadingStatus));
    work_ = work;
    portNotFound_ = false;
    const PortResult started = parts_.link.StartJob(job, *this);
    if (started == PortResult::Open)
        return;
    work_ = Work::None;
    view_.hideProgress();
    if (started == PortResult::Busy) {
        parts_.shell.beep();
        if (work != Work::Reset)
            showDirectory(directory_);
        return;
    }
    noLogger(work);
}

// No logger: the directory reads as empty, and nothing more happens.
void OnboardLogs::noLogger(Work work)
{
    NoLoggerSignal(parts_.shell);
    if (work != Work::Reset)
        showDirectory({});
}

void OnboardLogs::showDirectory(LogDirectory directory)
{
    directory_ = directory;
    view_.showLogStatus(LogStatusText(directory));
}

// What a directory read came to: the counts, "could not read" for a reply that did not come,
// or the last counts again when the user ended the read.
void OnboardLogs::showRead(JobResult result, bool read, LogDirectory directory)
{
    if (read)
        showDirectory(directory);
    else if (result == JobResult::Cancelled)
        showDirectory(directory_);
    else {
        directory_ = {};
        view_.showLogStatus(std::string(kUnreadStatus));
    }
}

void OnboardLogs::jobProgress(int processed, int total)
{
    if (work_ == Work::Download)
        downloadProgress();
    else if (work_ == Work::Reset)
        view_.showProgress(processed, total);
}

void OnboardLogs::downloadProgress()
{
    if (!directoryShown_ && downloadJob_->directoryRead()) {
        directoryShown_ = true;
        showDirectory(downloadJob_->directory());
    }
    noteResume();
    if (downloadJob_->chunksStarted())
        view_.showProgress(downloadJob_->processed(), downloadJob_->total());
}

void OnboardLogs::jobFinished(JobResult result)
{
    const Work done = work_;
    work_ = Work::None;
    if (std::exchange(portNotFound_, false)) {
        view_.hideProgress();
        noLogger(done);
        return;
    }
    switch (done) {
    case Work::Directory:
    case Work::ResetDirectory:
        directoryEnded(done, result);
        break;
    case Work::Download:
        finishDownload(result);
        break;
    case Work::Reset:
        view_.hideProgress();
        // An erased memory may fill up to the same directory again with other logs: what was
        // kept of the old ones must never be taken for them.
        if (result == JobResult::Done && !parts_.partialFile.empty())
            DropPartialDownload(parts_.partialFile);
        showRead(result, result == JobResult::Done, resetJob_.directory());
        break;
    case Work::Confirming:
    case Work::Saving:
    case Work::None:
        break;
    }
}

void OnboardLogs::directoryEnded(Work done, JobResult result)
{
    showRead(result, result == JobResult::Done, directoryJob_.directory());
    if (done != Work::ResetDirectory || result != JobResult::Done || directory_.blocks == 0)
        return;
    // Asked only now that the directory says there is something to erase.
    work_ = Work::Confirming;
    view_.confirmReset([this](bool erase) { resetAnswered(erase); });
}

void OnboardLogs::resetAnswered(bool erase)
{
    if (work_ != Work::Confirming)
        return;
    work_ = Work::None;
    if (!erase || refused())
        return;
    view_.showProgress(0, LogResetJob::kEraseSteps);
    start(Work::Reset, resetJob_);
}

void SaveAtOnce(DownloadToSave download, std::function<void(DownloadSaveReport)> saved)
{
    saved(SaveDownload(download));
}

void OnboardLogs::finishDownload(JobResult result)
{
    view_.hideProgress();
    const LogMemoryDownloadJob& job = *downloadJob_;
    // A logger the download identified is the link's too, so a later save names it; only once
    // the serial number read has ended (a version before it has none to read).
    using Phase = LogMemoryDownloadJob::Phase;
    if (job.identifiedNow() && job.phase() != Phase::Identify && job.phase() != Phase::SerialNumber)
        parts_.link.takeIdentity(job.identity().version, job.identity().serial);
    if (!job.directoryRead()) {
        showRead(result, false, {});
        if (result == JobResult::Failed)
            parts_.shell.beep();
        return;
    }
    if (!directoryShown_)
        showDirectory(job.directory());
    if (job.chunksStarted())
        saveDownload(result);
    if (job.versionMismatch() && result != JobResult::Cancelled)
        parts_.shell.messageBox(std::string(kVersionMismatch), "Error");
}

// What came whole is kept, also when the user ended the download: it is written now, as the
// download ends, never later.
void OnboardLogs::saveDownload(JobResult result)
{
    const LogMemoryDownloadJob& job = *downloadJob_;
    ComposeDownloadHeader(parts_.files.header, parts_.files.currentComment, job.withCalibration(),
        parts_.settings.analog, job.identity().serial);
    const bool complete = result == JobResult::Done;
    const auto header = parts_.files.header.Bytes();
    const auto memory = job.received();
    const auto calibration
        = job.withCalibration() ? job.calibration() : std::span<const std::uint8_t>();
    const std::filesystem::path folder = parts_.folder();
    noteResume();
    DownloadToSave download{folder, base_, {header.begin(), header.end()},
        {calibration.begin(), calibration.end()}, {memory.begin(), memory.end()}, complete,
        {parts_.partialFile, job.identity().serial, job.directory(), !job.resumeRefusal().empty()}};
    // A download the user ended (Review, Exit) is not reported as a problem.
    const bool reportAll = complete || result == JobResult::Cancelled;
    work_ = Work::Saving;
    parts_.saveDownload(std::move(download), [this, reportAll, folder](DownloadSaveReport report) {
        downloadSaved(std::move(report), reportAll, folder);
    });
}

void OnboardLogs::downloadSaved(
    DownloadSaveReport report, bool reportAll, const std::filesystem::path& folder)
{
    work_ = Work::None;
    report_ = std::move(report);
    view_.downloadSaved(report_, folder);
    for (int i = 0; i < report_.blocksWithoutMarker; ++i)
        parts_.shell.beep();
    const std::string problem = DownloadProblemText(report_, reportAll);
    if (!problem.empty())
        parts_.shell.messageBox(problem, std::string(kTitle));
}

} // namespace th
