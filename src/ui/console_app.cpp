#include "ui/console_app.h"

#include "platform/qt_serial_port.h"
#include "record/console_core.h"
#include "sim/sim_serial_port.h"

namespace th {

namespace {

std::unique_ptr<SerialPort> makePort(
    const ConsoleOptions& options, Clock& clock, EventPump& pump, ConsoleController& controller)
{
    if (options.demo)
        return std::make_unique<SimSerialPort>(SimOptions{}, clock, pump);
    auto serial = std::make_unique<QtSerialPort>(clock, pump);
    if (!options.port.isEmpty())
        serial->forceDevice(options.port);
    QObject::connect(serial.get(), &QtSerialPort::devicesChanged, &controller,
        &ConsoleController::devicesChanged);
    return serial;
}

} // namespace

ConsoleApp::ConsoleApp(const ConsoleOptions& options)
    : shell_(window_, tones_)
    , controller_(window_)
    , port_(makePort(options, clock_, pump_, controller_))
    , core_(std::make_unique<ConsoleCore>(
          *port_, shell_, controller_, options.settings.toStdString()))
{
    controller_.attach(*core_);
}

ConsoleApp::~ConsoleApp() = default;

} // namespace th
