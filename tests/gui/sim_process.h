#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Starts the simulator tool named by TALLYHAWK_SIM and returns the pseudo-terminal it serves
// on; empty when the tool is not named, did not start or printed no device path.
inline QString StartSimulator(QProcess& sim, const QStringList& args)
{
    const QString program = qEnvironmentVariable("TALLYHAWK_SIM");
    if (program.isEmpty())
        return {};
    sim.start(program, args);
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        return {};
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    return device.startsWith(QStringLiteral("/dev/")) ? device : QString();
}
