/*
 * Assembles the whole program: the clock, event pump, window, shell, controller and disk worker
 * come first as plain members, then the serial port and the Qt-free core built on them, then the
 * controllers that need the core. The constructor tells the core where the user's data folder is,
 * takes any journal the last run left before a tick can open a new one, and adds port inspection
 * and device watching only for a real device. offerLeftRecording and tellKeptRecording belong
 * after the window is shown.
 */
#include "ui/app/console_app.h"

#include "app/console_core.h"
#include "link/posix_serial_port.h"
#include "platform/device_watcher.h"
#include "platform/qt_serial_port.h"
#include "sim/sim_serial_port.h"
#include "ui/app/help_page.h"
#include "ui/logfile/log_file_controller.h"
#include "ui/settings/config_page.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include <utility>

namespace th {

namespace {

// Where the system lets the console read the device on demand, no Qt serial port wakes it for
// every piece of a frame; tallyhawk-log uses the same port.
#ifndef _WIN32
using DevicePort = PosixSerialPort;
#else
using DevicePort = QtSerialPort;
#endif

std::unique_ptr<SerialPort> makePort(const ConsoleOptions& options,
    std::shared_ptr<const ReplayLog> replay, Clock& clock, EventPump& pump)
{
    if (options.demo || replay) {
        SimOptions sim;
        sim.replay = options.replayPace;
        sim.replay.log = std::move(replay);
        sim.trueVe = options.trueVe;
        sim.coveringDrive = options.coveringDrive;
        return std::make_unique<SimSerialPort>(sim, clock, pump);
    }
    auto serial = std::make_unique<DevicePort>(clock, pump);
    if (!options.port.isEmpty())
        serial->forceDevice(options.port.toStdString());
    return serial;
}

} // namespace

// Members are built in declaration order, not the order written here: shell_ needs window_ and
// tones_, port_ needs clock_ and pump_, and core_ dereferences port_, so moving a member
// declaration above what it uses would hand it an unbuilt object.
ConsoleApp::ConsoleApp(const ConsoleOptions& options, std::shared_ptr<const ReplayLog> replay)
    : shell_(window_, tones_)
    , controller_(window_)
    , port_(makePort(options, std::move(replay), clock_, pump_))
    , core_(std::make_unique<ConsoleCore>(
          ConsoleOutside{*port_, clock_, shell_, sounds_, controller_.views()},
          options.settings.toStdString()))
{
    // The core stays free of Qt: it is told where the user's data lives.
    core_->files.use(disk_);
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    core_->exitRecovery.SetFolder(data.filePath(QStringLiteral("recovery")).toStdString());
    core_->journal.SetFolder(ToFsPath(data.absolutePath()));
    // Before the first tick can start a journal of its own.
    left_ = TakeLeftJournal(core_->journal.Path(), core_->exitRecovery.Folder());
    // The simulated logger has no system device, so neither the port inspector nor the device
    // watcher is created for it and devicesChanged is never connected.
    if (dynamic_cast<SimSerialPort*>(port_.get()) == nullptr) {
        inspector_ = std::make_unique<SystemPortInspector>();
        core_->portCheck.setPortInspector(inspector_.get());
        devices_ = std::make_unique<DeviceWatcher>();
        QObject::connect(devices_.get(), &DeviceWatcher::changed, &controller_,
            &ConsoleController::devicesChanged);
    }
    controller_.attach(*core_);
    QObject::connect(&quitSignals_, &QuitSignals::quitRequested, &controller_,
        &ConsoleController::quitRequested);
    flasher_ = std::make_unique<FlasherController>(core_->link, core_->calibration, shell_, window_,
        [this](bool busy) { controller_.setBusy(busy); });
    QObject::connect(window_.helpPage()->reflashButton(), &QPushButton::clicked, flasher_.get(),
        &FlasherController::btnReruzedADClick);
    tune_ = std::make_unique<TuneController>(*core_, shell_, window_, controller_);
    tune_->setDataFolder(ToFsPath(data.absolutePath()));
    flasher_->setCloseTuneWindow([this] { tune_->closeTuneWindow(); });
    // A tunePage outside 0..Tables, including the default -1, is ignored and the tune window stays
    // closed.
    if (options.tunePage >= 0 && options.tunePage <= static_cast<int>(TunePage::Tables))
        tune_->openWhenLoaded(static_cast<TunePage>(options.tunePage));
    onboardLogs_ = std::make_unique<OnboardLogsController>(*core_, shell_, window_,
        *controller_.configPage()->logMemoryGroup(), disk_,
        ToFsPath(data.absolutePath()) / kPartialDownloadName, nullptr);
    reviewTools_ = std::make_unique<ReviewTools>(
        *core_, *controller_.graphPage(),
        [this]() -> FileChooser& { return controller_.logFiles()->fileChooser(); }, window_);
}

ConsoleApp::~ConsoleApp() = default;

// The offer is built only when there is a left recording; std::exchange empties left_, so a second
// call returns at the guard and the recording is offered just once.
void ConsoleApp::offerLeftRecording()
{
    if (!left_)
        return;
    LogFileController& logFiles = *controller_.logFiles();
    offer_ = std::make_unique<LeftRecordingOffer>(
        LeftRecordingOffer::Core{core_->logCommands, core_->link, logFiles.fileChooser()}, window_);
    offer_->show(*std::exchange(left_, std::nullopt));
}

// Shown beside the window without taking its keys: F8, Space and Esc still work the logger
// while the notice stays up to be read.
void ConsoleApp::tellKeptRecording()
{
    const auto notice = core_->exitRecovery.TakeNotice();
    if (!notice)
        return;
    auto* box = new QMessageBox(QMessageBox::Information,
        QString::fromUtf8(kRecoveryTitle.data(), qsizetype(kRecoveryTitle.size())),
        QString::fromStdString(*notice), QMessageBox::Ok, &window_);
    box->setObjectName(QStringLiteral("RecordingKept"));
    // The box deletes itself when closed, so nothing here keeps the pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->show();
    window_.activateWindow();
}

} // namespace th
