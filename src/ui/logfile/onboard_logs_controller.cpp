/*
 * Connects the config page's log memory group to an OnboardLogs object, which it builds from the
 * core's link, settings, log command state and session mode and then calls back through this
 * controller's view methods. Clicks on Download, Reset and the status line go straight to
 * OnboardLogs. The view methods turn std::string text into QString and pass it on to the group, or
 * open the reset question. Writing downloaded logs to disk is handed to the DiskWorker through a
 * callback.
 */
#include "ui/logfile/onboard_logs_controller.h"

#include "app/console_core.h"
#include "command/settings_commands.h"
#include "ui/logfile/log_memory_group.h"

#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

namespace th {

// The lambdas capture core and disk by reference, so both must outlive this controller. logs_ is
// declared after window_ and group_, so it is built after them and can call back into them at
// once.
OnboardLogsController::OnboardLogsController(ConsoleCore& core, Shell& shell, QWidget& window,
    LogMemoryGroup& group, DiskWorker& disk, const std::filesystem::path& partialFile,
    QObject* parent)
    : QObject(parent)
    , window_(window)
    , group_(group)
    , logs_({core.link, shell, core.settings, core.logCommands.state(),
                [&core] { return core.session.mode(); },
                [&core] { return TuneButtonVisible(core.settings); },
                [] { return std::filesystem::current_path(); }, TodayLogBaseName,
                [&disk](DownloadToSave download, std::function<void(DownloadSaveReport)> saved) {
                    // Each finished download is passed to the disk worker, together with the
                    // callback that receives its save report.
                    disk.save(std::move(download), std::move(saved));
                },
                partialFile},
          *this)
{
    connect(group.downloadButton(), &QPushButton::clicked, this,
        [this] { logs_.btnDownloadLogsClick(); });
    connect(
        group.resetButton(), &QPushButton::clicked, this, [this] { logs_.btnResetLogsClick(); });
    connect(&group, &LogMemoryGroup::Label10Click, this, [this] { logs_.Label10Click(); });
}

// Returns at once. answer runs later, from the box's finished signal, once the user has closed it.
void OnboardLogsController::confirmReset(std::function<void(bool erase)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Reset Logs"),
        QStringLiteral("Erase every log stored in the Tallyhawk?"),
        QMessageBox::Yes | QMessageBox::No, &window_);
    box->setObjectName(QStringLiteral("ResetLogsConfirm"));
    box->setDefaultButton(QMessageBox::No);
    // The box deletes itself on close, so nothing else has to free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Closing the box any other way is a No.
    connect(box, &QMessageBox::finished, this, [box, answer = std::move(answer)] {
        // The null check keeps standardButton from being asked about a box that was closed without
        // any button being clicked.
        answer(box->clickedButton() != nullptr
            && box->standardButton(box->clickedButton()) == QMessageBox::Yes);
    });
    // open does not run a nested loop the way exec does, and WindowModal blocks input to window_
    // only.
    box->open();
}

void OnboardLogsController::showLogStatus(const std::string& text)
{
    group_.setLogStatus(QString::fromStdString(text));
}

void OnboardLogsController::showProgress(int processed, int total)
{
    group_.showProgress(processed, total);
}

void OnboardLogsController::downloadSaved(
    const DownloadSaveReport& report, const std::filesystem::path& folder)
{
    // The folder is offered once something is in it.
    const QString where = report.saved.empty()
        ? QString()
        : QString::fromStdString(WholeFolderPath(folder).string());
    // An empty folder string keeps Open Folder hidden in the group, so a download that saved
    // nothing offers no folder to open.
    group_.showSaved(QString::fromStdString(DownloadSavedText(report, folder)), where);
}

// On the saved line, until the download's own result takes its place.
void OnboardLogsController::showDownloadNote(const std::string& text)
{
    // The empty folder hides Open Folder and clears the folder remembered from the last download.
    group_.showSaved(QString::fromStdString(text), QString());
}

void OnboardLogsController::hideProgress()
{
    group_.hideProgress();
}

} // namespace th
