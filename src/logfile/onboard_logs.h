#pragma once

#include "base/modes.h"
#include "link/log_directory_job.h"
#include "link/log_memory_download_job.h"
#include "logfile/downloaded_logs.h"
#include "logfile/log_file_state.h"
#include "settings/settings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace th {

class Link;
class Shell;

// What the log memory controls show: the status text and the progress bar.
class OnboardLogsView {
public:
    virtual ~OnboardLogsView() = default;
    virtual void showLogStatus(const std::string& text) = 0;
    // Shows the bar at processed of total.
    virtual void showProgress(int processed, int total) = 0;
    virtual void hideProgress() = 0;
    // Asks whether to erase the stored logs (the directory holds some); answer hears the
    // user's choice once, later, without an event loop of its own.
    virtual void confirmReset(std::function<void(bool erase)> answer) = 0;
    // A download's files were written (or failed) in folder.
    virtual void downloadSaved(
        const DownloadSaveReport& /*report*/, const std::filesystem::path& /*folder*/)
    {
    }
    // Whether a download goes on from a kept part, or why it starts again.
    virtual void showDownloadNote(const std::string& /*text*/) { }
};

// Writes a download and hands its report back on the window's thread, later or at once.
using DownloadSaver
    = std::function<void(DownloadToSave, std::function<void(DownloadSaveReport)> saved)>;

// Writes it at once, for the tool and the tests.
void SaveAtOnce(DownloadToSave download, std::function<void(DownloadSaveReport)> saved);

struct OnboardLogsParts {
    Link& link;
    Shell& shell;
    const Settings& settings;
    LogFileState& files; // the header buffer and the current comment
    std::function<OperatingMode()> mode;
    std::function<bool()> calibrationWanted; // the Tune button is shown
    std::function<std::filesystem::path()> folder; // where the files go
    std::function<std::string()> baseName = TodayLogBaseName;
    DownloadSaver saveDownload = SaveAtOnce;
    // The file a download that stops keeps its bytes in; empty: downloads are not resumed.
    std::filesystem::path partialFile = {};
};

// The logger's own log memory: its directory, the download into log files and the reset. The
// download runs as one job (identify when needed, directory, calibration, chunks); the reset
// reads the directory, asks, then erases. The window stays responsive, and Review, Exit or a
// closed port cancel them: nothing starts after a cancel. Nothing runs while monitoring or
// recording, nor while another job holds the port: a beep instead. A download that stops keeps
// what came in the parts' partial file, and the next one from the same logger and directory
// goes on from there.
class OnboardLogs final : public JobObserver {
public:
    static constexpr std::string_view kInitialStatus = "--==--";
    static constexpr std::string_view kReadingStatus = "  -==-  ";
    // A directory that did not come: never shown as an empty memory.
    static constexpr std::string_view kUnreadStatus = "could not read";
    static constexpr std::string_view kVersionMismatch
        = "Version  mismatch.  Please reflash the Tallyhawk";
    static constexpr std::string_view kTitle = "Download Logs";

    OnboardLogs(OnboardLogsParts parts, OnboardLogsView& view);

    // Label10 and lblLogStatus: read and show the directory.
    void Label10Click();
    void btnDownloadLogsClick();
    // Reads the directory and, when it holds logs, asks the view before erasing them.
    void btnResetLogsClick();

    [[nodiscard]] bool working() const { return work_ != Work::None; }
    [[nodiscard]] LogDirectory directory() const { return directory_; }
    // What the last download saved.
    [[nodiscard]] const DownloadSaveReport& lastReport() const { return report_; }

    void jobProgress(int processed, int total) override;
    void jobFinished(JobResult result) override;
    void portNotFound() override { portNotFound_ = true; }

private:
    enum class Work { None, Directory, Download, ResetDirectory, Confirming, Reset, Saving };

    bool refused();
    void start(Work work, Job& job);
    void noLogger(Work work);
    void showDirectory(LogDirectory directory);
    void showRead(JobResult result, bool read, LogDirectory directory);
    void directoryEnded(Work done, JobResult result);
    void downloadProgress();
    void finishDownload(JobResult result);
    [[nodiscard]] std::optional<DownloadResume> readKeptPart();
    void noteResume();
    void saveDownload(JobResult result);
    void resetAnswered(bool erase);
    void downloadSaved(
        DownloadSaveReport report, bool reportAll, const std::filesystem::path& folder);

    OnboardLogsParts parts_;
    OnboardLogsView& view_;
    Work work_ = Work::None;
    LogDirectory directory_;
    LogDirectoryJob directoryJob_;
    LogResetJob resetJob_;
    std::optional<LogMemoryDownloadJob> downloadJob_;
    bool directoryShown_ = false;
    bool resumeNoted_ = false;
    // The search for the job's port found no logger.
    bool portNotFound_ = false;
    std::string base_;
    DownloadSaveReport report_;
};

} // namespace th
