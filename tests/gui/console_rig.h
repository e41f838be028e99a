#pragma once

// The whole console over the in-process simulated logger with virtual time, for the tests that
// look at the main window as a user of the keyboard, a screen reader or a theme would.
#include "core/quiet_view.h"

#include "app/console_core.h"
#include "platform/tone_player.h"
#include "sim/sim_serial_port.h"
#include "sim/virtual_clock.h"
#include "ui/app/console_controller.h"
#include "ui/app/main_window.h"
#include "ui/app/qt_shell.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace th::guitest {

struct ConsoleRig {
    QTemporaryDir dir;
    VirtualClock clock;
    NullEventPump pump;
    SimSerialPort port;
    MainWindow window;
    TonePlayer tones;
    QtShell shell{window, tones};
    linktest::QuietSound sound;
    ConsoleController controller{window};
    std::unique_ptr<ConsoleCore> core;

    explicit ConsoleRig(const SimOptions& logger = {})
        : port(logger, clock, pump)
    {
        core = std::make_unique<ConsoleCore>(
            ConsoleOutside{port, clock, shell, sound, controller.views()},
            dir.filePath(QStringLiteral("console.INI")).toStdString());
        controller.attach(*core);
        window.show();
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            core->link.PollLogger();
            clock.advance(55);
        }
    }
    // The Monitor command and the ticks its port search takes (the settle after a Review, the
    // probe): monitoring from the next tick on.
    void startMonitoring()
    {
        core->session.MonitorCommand();
        for (int i = 0; i < 10 && core->session.mode() != OperatingMode::Monitoring; ++i)
            tick();
    }
};

// Saves a picture for a person to look at when TALLYHAWK_SCREENSHOT_DIR names a folder.
inline void Screenshot(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("TALLYHAWK_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace th::guitest
