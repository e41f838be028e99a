/*
 * Assembles the console. It picks a serial port (simulated in demo mode, otherwise the platform's
 * device port), builds the core around that port with the clock, shell, sounds and the
 * controller's views, then attaches the controller. The flasher and onboard-log controllers are
 * created last because they need the finished core and the built pages.
 */
#include "ui/console_app.h"

#include "platform/posix_serial_port.h"
#include "platform/qt_serial_port.h"
#include "record/console_core.h"
#include "sim/sim_serial_port.h"
#include "ui/config_page.h"
#include "ui/help_page.h"

#include <QPushButton>

namespace th {

namespace {

// Where the system lets the console read the device on demand, no Qt serial port wakes it for
// every piece of a frame.
#ifdef Q_OS_UNIX
using DevicePort = PosixSerialPort;
#else
using DevicePort = QtSerialPort;
#endif

std::unique_ptr<SerialPort> makePort(
    const ConsoleOptions& options, Clock& clock, EventPump& pump, ConsoleController& controller)
{
    // Demo mode ignores options.port and never reports device-list changes.
    if (options.demo)
        return std::make_unique<SimSerialPort>(SimOptions{}, clock, pump);
    auto serial = std::make_unique<DevicePort>(clock, pump);
    // With an empty port option the device is not forced.
    if (!options.port.isEmpty())
        serial->forceDevice(options.port);
    // The controller reacts to device-list changes by reloading devices when auto-port is on.
    QObject::connect(&serial->devices(), &SerialDeviceList::changed, &controller,
        &ConsoleController::devicesChanged);
    return serial;
}

} // namespace

ConsoleApp::ConsoleApp(const ConsoleOptions& options)
    : shell_(window_, tones_)
    , controller_(window_)
    , port_(makePort(options, clock_, pump_, controller_))
    , core_(std::make_unique<ConsoleCore>(
          ConsoleOutside{*port_, clock_, shell_, sounds_, controller_.views()},
          options.settings.toStdString()))
{
    // attach builds the pages, so it must run before onboardLogs_ below, which takes
    // configPage()'s log memory group.
    controller_.attach(*core_);
    QObject::connect(&quitSignals_, &QuitSignals::quitRequested, &controller_,
        &ConsoleController::quitRequested);
    // The flasher reports busy and idle through this callback, which is passed on to the
    // controller.
    flasher_ = std::make_unique<FlasherController>(
        *core_, shell_, window_, [this](bool busy) { controller_.setBusy(busy); });
    QObject::connect(window_.helpPage()->reflashButton(), &QPushButton::clicked, flasher_.get(),
        &FlasherController::btnReruzedADClick);
    onboardLogs_ = std::make_unique<OnboardLogsController>(
        *core_, shell_, window_, *controller_.configPage()->logMemoryGroup(), nullptr);
}

ConsoleApp::~ConsoleApp() = default;

} // namespace th
