/*
 * Runs the "Reflash TK" flow and writes the carried flasher out. A click waits until the link is
 * free. launch then marks the controller and the window busy and hands the shared launch routine
 * the link, shell, process launcher, calibration, a chooser for the update file and a hook that
 * closes the tune window. Both busy flags clear when that routine reports back. Paths pass between
 * Qt strings and file-system paths through the local file-name encoding.
 */
#include "ui/app/flasher_controller.h"

#include "base/calibration_state.h"
#include "link/link.h"
#include "ui/app/file_chooser.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>

namespace th {

namespace {

QString FromFsPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

FileDialogRequest UpdateFileRequest()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = QStringLiteral("Select Update File for Tallyhawk");
    request.types
        = {{QStringLiteral("update files"), QStringLiteral("*.s19"), QStringLiteral("s19")}};
    // The dialog starts in the console's folder, where the deployed flasher lies.
    request.initialName = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return request;
}

} // namespace

bool QtProcessLauncher::startDetached(const ProcessStart& start)
{
    QStringList arguments;
    // Each argument stays one list element, with no splitting on spaces.
    for (const std::string& argument : start.arguments)
        arguments << QFile::decodeName(QByteArray::fromStdString(argument));
    return QProcess::startDetached(
        FromFsPath(start.program), arguments, FromFsPath(start.workingDirectory));
}

FlasherController::FlasherController(Link& link, CalibrationState& calibration, Shell& shell,
    QWidget& window, std::function<void(bool)> setBusy, QObject* parent)
    : QObject(parent)
    , link_(link)
    , calibration_(calibration)
    , shell_(shell)
    , window_(window)
    , setBusy_(std::move(setBusy))
{
}

void FlasherController::btnReruzedADClick()
{
    // A click handled inside an exchange's wait runs once the exchange returned.
    link_.whenFree([self = QPointer(this)] {
        // The controller may be gone by then; the pointer is then null and nothing runs.
        if (self)
            self->launch();
    });
}

void FlasherController::launch()
{
    // A second click while an update file is being chosen is dropped.
    if (busy_)
        return;
    busy_ = true;
    setBusy_(true);
    const auto choose = [this](UpdateFileChosen chosen) {
        chooser_.choose(window_, UpdateFileRequest(),
            [chosen = std::move(chosen)](std::optional<FileChoice> choice) {
                // A cancelled dialog becomes an empty path.
                chosen(choice ? std::optional(ToFsPath(choice->path)) : std::nullopt);
            });
    };
    // The launch clears the tune window's calibration flag and closes the window.
    const FlasherLaunchSeams seams{link_, shell_, launcher_, calibration_, choose, [this] {
                                       if (closeTuneWindow_)
                                           closeTuneWindow_();
                                   }};
    th::btnReruzedADClick(seams, [self = QPointer(this)](FlasherLaunch) {
        if (!self)
            return;
        // Both flags clear whatever outcome the launch reports.
        self->busy_ = false;
        self->setBusy_(false);
    });
}

FlasherDeploy FlasherController::DeployBesideConsole()
{
    QFile carried(QStringLiteral(":/flasher/DuderER40.exe"));
    // An unreadable resource reports Failed without touching the folder.
    if (!carried.open(QIODevice::ReadOnly))
        return FlasherDeploy::Failed;
    // bytes lives until DeployFlasher returns, so the span built over it stays valid for the call.
    const QByteArray bytes = carried.readAll();
    return DeployFlasher(ToFsPath(QCoreApplication::applicationDirPath()),
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())});
}

} // namespace th
