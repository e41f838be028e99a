/*
 * Starts the console. It parses the command line, builds the main window, shell and controller,
 * and picks a simulated or a real serial port. It then builds ConsoleCore over them and runs the
 * Qt event loop. All objects live on main's stack in construction order, so later ones can hold
 * references to earlier ones. They are destroyed in reverse order after exec returns.
 */
#include "sim/sim_serial_port.h"

#include "platform/qt_clock.h"
#include "platform/qt_serial_port.h"
#include "platform/tone_player.h"
#include "record/console_core.h"
#include "ui/console_controller.h"
#include "ui/main_window.h"
#include "ui/window_shell.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <memory>

namespace {

struct Options {
    QString port;
    QString settings;
    bool demo = false;
};

Options parseOptions(const QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tallyhawk Console"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("Use this serial device for the logger."), QStringLiteral("DEVICE"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Use the built-in simulated logger."));
    const QCommandLineOption settings(QStringLiteral("settings"),
        QStringLiteral("Read and write this settings file."), QStringLiteral("FILE"));
    parser.addOptions({port, demo, settings});
    parser.process(app);
    // value gives an empty string for an option that was not passed; later code then falls back to
    // the default device and the default settings path.
    return {parser.value(port), parser.value(settings), parser.isSet(demo)};
}

// The settings live beside the program, named after it with the extension ".INI".
QString defaultSettingsPath()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // completeBaseName drops only the last suffix, so a program at /opt/x/tkc.bin gives
    // /opt/x/tkc.INI.
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".INI");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TKC"));
    const Options options = parseOptions(app);

    th::QtClock clock;
    th::QtEventPump pump;
    th::MainWindow window;
    th::TonePlayer tones;
    th::WindowShell shell(window, tones);
    th::ConsoleController controller(window);

    // Both kinds of port sit behind the SerialPort interface. core keeps a reference to it, so
    // port is declared before core and outlives it.
    std::unique_ptr<th::SerialPort> port;
    if (options.demo) {
        port = std::make_unique<th::SimSerialPort>(th::SimOptions{}, clock, pump);
    } else {
        auto serial = std::make_unique<th::QtSerialPort>(clock, pump);
        // With no --port given, the port picks its own device.
        if (!options.port.isEmpty())
            serial->forceDevice(options.port);
        // Device list changes reach the controller only from the real port; the simulated port has
        // no such connection.
        QObject::connect(serial.get(), &th::QtSerialPort::devicesChanged, &controller,
            &th::ConsoleController::devicesChanged);
        port = std::move(serial);
    }
    const QString settingsPath = options.settings.isEmpty() ? defaultSettingsPath() : options.settings;
    th::ConsoleCore core(*port, shell, controller, settingsPath.toStdString());
    // The controller was built before the core so it could be passed in, so it is attached to the
    // core only now.
    controller.attach(core);
    window.show();
    return QApplication::exec();
}
