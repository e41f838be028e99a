#pragma once

#include "base/modes.h"
#include "link/calibration_read.h"
#include "link/log_directory_job.h"
#include "link/log_download_job.h"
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
    // A download's files were written (or failed) in folder.
    virtual void downloadSaved(
        const DownloadSaveReport& /*report*/, const std::filesystem::path& /*folder*/)
    {
    }
};

struct OnboardLogsParts {
    Link& link;
    Shell& shell;
    const Settings& settings;
    LogFileState& files; // the header buffer and the current comment
    std::function<OperatingMode()> mode;
    std::function<bool()> calibrationWanted; // the Tune button is shown
    std::function<std::filesystem::path()> folder; // where the files go
    std::function<std::string()> baseName = TodayLogBaseName;
};

// The logger's own log memory: its directory, the download into log files and the reset. Each
// runs as link jobs, one after another (directory, then download or erase); the window stays
// responsive, and Review, Exit or a closed port cancel them. Nothing runs while monitoring or
// recording, nor while another job holds the port: a beep instead.
class OnboardLogs final : public JobObserver {
public:
    static constexpr std::string_view kInitialStatus = "--==--";
    static constexpr std::string_view kReadingStatus = "  -==-  ";
    static constexpr std::string_view kTitle = "Download Logs";

    OnboardLogs(OnboardLogsParts parts, OnboardLogsView& view);

    // Label10 and lblLogStatus: read and show the directory.
    void Label10Click();
    void btnDownloadLogsClick();
    // False (after a beep) when a reset may not start now; the window asks before resetting.
    [[nodiscard]] bool ResetAllowed();
    // The reset itself, once the user has confirmed it.
    void btnResetLogsClick();

    [[nodiscard]] bool working() const { return work_ != Work::None; }
    [[nodiscard]] LogDirectory directory() const { return directory_; }
    // What the last download saved.
    [[nodiscard]] const DownloadSaveReport& lastReport() const { return report_; }

    void jobProgress(int processed, int total) override;
    void jobFinished(JobResult result) override;

private:
    enum class Work {
        None,
        Directory,
        DownloadDirectory,
        Calibration,
        Download,
        ResetDirectory,
        Reset
    };

    bool refused();
    void start(Work work, Job& job);
    void showDirectory(LogDirectory directory);
    void beginDownload();
    void startDownload();
    void finishDownload(JobResult result);
    void beginReset();

    OnboardLogsParts parts_;
    OnboardLogsView& view_;
    Work work_ = Work::None;
    LogDirectory directory_;
    LogDirectoryJob directoryJob_;
    LogResetJob resetJob_;
    std::optional<LogDownloadJob> downloadJob_;
    std::vector<std::uint8_t> calibration_;
    bool withCalibration_ = false;
    LoggerCalibrationRead calRead_;
    std::string base_;
    DownloadSaveReport report_;
};

} // namespace th
