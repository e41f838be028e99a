#pragma once

#include "logfile/onboard_logs.h"
#include "platform/disk_worker.h"

#include <QObject>

#include <filesystem>

class QWidget;

namespace th {

class LogMemoryGroup;
class Shell;
struct ConsoleCore;

// The config page's log memory group wired to the core's download and reset. Reset asks the
// user, once the directory says there is something to erase, in a window-modal box that
// leaves the event loop running.
class OnboardLogsController final : public QObject, public OnboardLogsView {
    Q_OBJECT
public:
    // The logs a download brought are written by disk, which must outlive this; partialFile:
    // where a download that stops keeps what came (empty: no resuming).
    OnboardLogsController(ConsoleCore& core, Shell& shell, QWidget& window, LogMemoryGroup& group,
        DiskWorker& disk, const std::filesystem::path& partialFile, QObject* parent);

    [[nodiscard]] OnboardLogs& logs() { return logs_; }

    void showLogStatus(const std::string& text) override;
    void showProgress(int processed, int total) override;
    void hideProgress() override;
    void confirmReset(std::function<void(bool erase)> answer) override;
    void downloadSaved(
        const DownloadSaveReport& report, const std::filesystem::path& folder) override;
    void showDownloadNote(const std::string& text) override;

private:
    QWidget& window_;
    LogMemoryGroup& group_;
    OnboardLogs logs_;
};

} // namespace th
