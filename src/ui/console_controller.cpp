/*
 * Connects the main window and its pages to the console core and drives the core's timing. attach
 * must run once before anything else: it stores the core, builds the pages, reads settings,
 * installs an application-wide event filter and wires the buttons and config-page signals. A 500
 * ms timer starts when the window is activated or shown. On its fifth tick it runs a one-off
 * start-up duty that also starts the fast timer, which polls the logger at the frame rate. The
 * show methods and settingsApplied push core state back into the widgets.
 */
#include "ui/console_controller.h"

#include "codes/clear_codes.h"
#include "link/frame_rate.h"
#include "link/port_discovery.h"
#include "record/console_core.h"
#include "ui/config_page.h"
#include "ui/data_page_widget.h"
#include "ui/help_page.h"
#include "ui/main_window.h"
#include "ui/trouble_codes_page.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace th {

namespace {
// The 500 ms timer's one-off duty falls on its fifth tick, about 2.5 s after activation.
constexpr int kStartupTick = 5;
} // namespace

ConsoleController::ConsoleController(MainWindow& window, QObject* parent)
    : QObject(parent)
    , window_(window)
{
    timer500_.setInterval(500);
    // A coarse timer may fire up to 5 % early, which would poll faster than the set rate.
    fastTimer_.setTimerType(Qt::PreciseTimer);
    connect(&timer500_, &QTimer::timeout, this, &ConsoleController::timer500Tick);
    // core_ is dereferenced without a check; this relies on neither timer starting before attach
    // sets it.
    connect(&fastTimer_, &QTimer::timeout, this, [this] { core_->link.PollLogger(); });
}

void ConsoleController::attach(ConsoleCore& core)
{
    core_ = &core;
    buildPages();
    // Settings are read before the start page is taken from settings.startupPage and before the
    // config-page handlers are connected.
    core.session.ReadSettings(true);
    window_.pages()->setCurrentIndex(core.settings.startupPage);
    // The filter sees every event in the application. That is how Escape and F8 reach handleKey
    // whichever widget has focus, and how activating the window starts timer500_.
    qApp->installEventFilter(this);
    connectButtons();
    connectConfigPage();
    core.session.ReviewCommand();
    window_.setAcceptDrops(true);
}

void ConsoleController::buildPages()
{
    dataPage_ = new DataPageWidget;
    configPage_ = new ConfigPage;
    codesPage_ = new TroubleCodesPage;
    window_.setPage(MainWindow::DataPage, dataPage_);
    window_.setPage(MainWindow::ConfigPage, configPage_);
    window_.setPage(MainWindow::TroubleCodesPage, codesPage_);
}

void ConsoleController::connectButtons()
{
    connect(window_.reviewButton(), &QPushButton::clicked, this,
        [this] { core_->session.ReviewCommand(); });
    connect(window_.monitorButton(), &QPushButton::clicked, this,
        [this] { core_->session.MonitorCommand(); });
    // Record is ignored unless the session is monitoring.
    connect(window_.recordButton(), &QPushButton::clicked, this, [this] {
        if (core_->session.mode() == OperatingMode::Monitoring)
            core_->session.RecordCommand();
    });
    connect(window_.exitButton(), &QPushButton::clicked, this, &ConsoleController::exitProgram);
    connect(codesPage_->clearButton(), &QPushButton::clicked, this, &ConsoleController::clearCodes);
    // Closing the window stops both timers before the settings are written, so no tick runs while
    // they are saved.
    connect(&window_, &MainWindow::closing, this, [this] {
        fastTimer_.stop();
        timer500_.stop();
        writeSettingsAtExit();
    });
}

void ConsoleController::connectConfigPage()
{
    Settings& settings = core_->settings;
    connect(configPage_, &ConfigPage::autoPortClicked, this, [this, &settings](bool on) {
        // The auto-port choice is written to the settings file at once; a failed write is ignored.
        settings.comm.autoPort = on;
        (void)core_->settingsFile.WriteOptions(settings);
    });
    connect(configPage_, &ConfigPage::portBoxChanged, this, [this, &settings](int value) {
        // CSpinEdit1Change may settle on a different port than the one entered; the spin box is
        // then set to the value actually used.
        const int shown = CSpinEdit1Change(value, settings.comm);
        if (shown != value)
            configPage_->portBox()->setValue(shown);
        showPortDevice();
    });
    connect(configPage_, &ConfigPage::autoConnectClicked, this,
        [&settings](bool on) { settings.autoConnect = on; });
    connect(configPage_, &ConfigPage::frameRateOrSkipChanged, this,
        [this, &settings](int rate, int skip) {
            settings.comm.frameRate = rate;
            settings.comm.graphSkip = skip;
            changeFrameRate();
        });
    connect(configPage_, &ConfigPage::analogSelectChanged, this,
        [this, &settings](std::array<int, 5> sensors, std::array<int, 5> smoothing) {
            settings.analog.sensorType = sensors;
            settings.analog.smoothing = smoothing;
            core_->settingsState.analogFromLog = false;
            core_->session.AnalogSetup();
            core_->link.state().titleText = "Tallyhawk Console";
            (void)core_->settingsFile.WriteOnAnalogChange(settings);
        });
    connect(configPage_, &ConfigPage::mafRangeClicked, this, [this, &settings](int index) {
        settings.analog.mafRangeIndex = index;
        // Index 3 shows the tune button even without the debug tune flag; settingsApplied applies
        // the same rule.
        window_.tuneButton()->setVisible(settings.debug.tuneEnabled || index == 3);
        core_->session.AnalogSetup();
    });
    connect(configPage_, &ConfigPage::wotSparkClicked, this, [this, &settings](bool on) {
        settings.analog.wotSpark = on;
        core_->session.AnalogSetup();
    });
}

// Trace: ticks 1 to 4 raise the count from 0 to 4 and return. Tick 5 raises it to 5, runs the duty
// (changeFrameRate's gate passes at 5), then raises it to 6. From then on every tick returns at
// once, although the timer keeps running.
void ConsoleController::timer500Tick()
{
    if (timer500Count_ > kStartupTick)
        return;
    if (++timer500Count_ < kStartupTick)
        return;
    changeFrameRate();
    if (core_->settings.comm.autoPort)
        (void)StartupDeviceCheck(core_->link.port(), core_->settings.comm);
    ++timer500Count_; // parked: the start-up duty runs once
}

// Frame-rate changes from the config page before start-up only update settings; the start-up duty
// then applies the stored rate.
void ConsoleController::changeFrameRate()
{
    // The timer stays off until the 500 ms timer's start-up duty first sets it.
    if (timer500Count_ < kStartupTick)
        return;
    // The value returned by SetFrameRate becomes the fast timer's interval; start restarts a timer
    // that is already running.
    fastTimer_.start(SetFrameRate(core_->settings.comm.frameRate));
}

void ConsoleController::monitorKey()
{
    // F8 starts monitoring only while the link is in the Start state.
    if (core_->link.state().commState == CommState::Start)
        core_->session.MonitorCommand();
}

void ConsoleController::clearCodes()
{
    Link& link = core_->link;
    // The clear command is built into the link's shared command buffer and sent with a fixed reply
    // length; the send result is ignored.
    const int length = BuildCommand(
        link.commandBuffer(), kClearCodesCommandType, kClearCodesAddress, kClearCodesValue);
    (void)link.SendCommand(link.commandBuffer().data(), length, {}, kClearCodesReplyLength);
}

void ConsoleController::devicesChanged()
{
    // Device-list changes are ignored unless auto-port is on.
    if (!core_->settings.comm.autoPort)
        return;
    core_->link.port().reloadDevices();
    showPortDevice();
}

void ConsoleController::showPortDevice()
{
    // The port setting counts from 0 while portNumber counts from 1: port 0 matches the device
    // whose portNumber is 1.
    const int number = core_->settings.comm.port + 1;
    for (const SerialDevice& device : core_->link.port().deviceList()) {
        if (device.portNumber == number) {
            configPage_->setPortDeviceName(QString::fromStdString(device.path));
            return;
        }
    }
    // With no matching device the shown name is cleared.
    configPage_->setPortDeviceName(QString());
}

void ConsoleController::writeSettingsAtExit()
{
    Settings& settings = core_->settings;
    settings.startupPage = window_.pages()->currentIndex();
    // The logger serial seen on the link is stored in r7Serial so it is written with the other
    // exit settings.
    settings.r7Serial = core_->link.state().loggerSerial;
    (void)core_->settingsFile.WriteAtExit(settings, core_->settingsState);
}

// Does the same as closing the window, then also closes the port and leaves the event loop with
// code 0.
void ConsoleController::exitProgram()
{
    fastTimer_.stop();
    timer500_.stop();
    writeSettingsAtExit();
    core_->link.port().close();
    QApplication::exit(0);
}

bool ConsoleController::eventFilter(QObject* watched, QEvent* event)
{
    // Some desktops never activate a window that was not clicked; showing it counts too.
    const bool shown = event->type() == QEvent::WindowActivate || event->type() == QEvent::Show;
    // The isActive check starts the timer only once; later activations do not restart it or reset
    // its start-up count.
    if (watched == &window_ && shown && !timer500_.isActive())
        timer500_.start();
    // Only keys for widgets in the main window are taken, so other top-level windows keep their
    // keys. A true result from handleKey consumes the key.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == &window_)
        return handleKey(static_cast<QKeyEvent*>(event)->key());
    return QObject::eventFilter(watched, event);
}

bool ConsoleController::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        core_->session.ReviewCommand();
        return true;
    case Qt::Key_F8:
        monitorKey();
        return true;
    default:
        // Other keys go on to normal handling.
        return false;
    }
}

void ConsoleController::showFrame()
{
    const DecodedFrame& decoded = core_->decoder.Decoded();
    dataPage_->show(core_->dataPage, decoded.flags);
    configPage_->showVolts(core_->dataPage);
}

void ConsoleController::showTroubleCodes(const TroubleCodeView& view)
{
    codesPage_->show(view);
}

void ConsoleController::showModeButtons(OperatingMode mode)
{
    window_.reviewButton()->setChecked(mode == OperatingMode::Review);
    // The monitor button stays checked in every mode IsPolling accepts, not only in Monitoring.
    window_.monitorButton()->setChecked(IsPolling(mode));
}

void ConsoleController::enablePortBox(bool enabled)
{
    configPage_->enablePortBox(enabled);
}

void ConsoleController::showBarometerHint(float kpa)
{
    window_.helpPage()->setBarometerHint(kpa);
}

void ConsoleController::settingsApplied()
{
    const Settings& settings = core_->settings;
    configPage_->showSettings(settings);
    window_.tuneButton()->setVisible(
        settings.debug.tuneEnabled || settings.analog.mafRangeIndex == 3);
    showPortDevice();
}

} // namespace th
