// A log saved from the demo logger, replayed by the simulator tool over a real pseudo-terminal
// and recorded again by the console's core, gives back its records unaltered and in order;
// files that are not logs are refused by both programs before anything starts.
#include "core/demo_log.h"
#include "core/quiet_view.h"
#include "gui/sim_process.h"

#include "app/console_core.h"
#include "link/posix_serial_port.h"
#include "platform/qt_clock.h"
#include "settings/frame_rate.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using th::linktest::Records;
using th::linktest::StoreRecords;
using th::linktest::TimeOf;

// How many records of the log the recording skipped, or none when it holds a record that is not
// the log's or holds the log's records out of their order.
std::optional<std::size_t> SkippedInOrder(const Records& recorded, const Records& log)
{
    std::size_t next = 0;
    for (const auto& r : recorded) {
        while (next < log.size() && log[next] != r)
            ++next;
        if (next == log.size())
            return std::nullopt;
        ++next;
    }
    return log.size() - recorded.size();
}

QString SimPath()
{
    return qEnvironmentVariable("TALLYHAWK_SIM");
}

} // namespace

class ReplayPtyTest : public QObject {
    Q_OBJECT
private slots:
    // Over a real terminal the replay is paced by the wall clock: a poll that comes late, with
    // the machine busy, gets a later record, so which records arrive depends on the load (on
    // virtual time every one does: the core's replay test). What must hold whatever the load:
    // every record that arrives is one of the log's, unaltered (time stamps included), and in
    // the log's order.
    void aReplayedDemoLogIsRecordedAgainInOrderAndUnaltered()
    {
        QVERIFY2(!SimPath().isEmpty(), "TALLYHAWK_SIM names the simulator tool");
        QTemporaryDir dir;
        const std::filesystem::path log = dir.filePath(QStringLiteral("demo.dat")).toStdString();
        const Records original = th::linktest::SaveDemoLog(log);
        QVERIFY(original.size() > 60);

        // Half speed: each record stands for two polls, so a poll a little late skips none; the
        // repeats are collapsed below. TALLYHAWK_REPLAY_SPEED lets a run measure other speeds.
        const QString speed = qEnvironmentVariable("TALLYHAWK_REPLAY_SPEED", QStringLiteral("0.5"));
        QProcess sim;
        const QString device = StartSimulator(sim,
            {QStringLiteral("--replay"), QString::fromStdString(log.string()),
                QStringLiteral("--speed"), speed});
        QVERIFY2(!device.isEmpty(), "the simulator tool serves the log on a terminal");

        th::QtClock clock;
        th::QtEventPump pump;
        th::PosixSerialPort port(clock, pump);
        port.forceDevice(device.toStdString());
        th::linktest::QuietShell shell;
        th::linktest::QuietSound sound;
        th::linktest::QuietSessionView view;
        th::ConsoleCore core({port, clock, shell, sound, view},
            dir.filePath(QStringLiteral("replay.INI")).toStdString());
        core.session.ReadSettings(true);
        core.session.ReviewCommand();
        core.session.MonitorCommand();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&core] { core.link.PollLogger(); });
        tick.start(th::SetFrameRate(18));

        // Recording from the fourth frame takes the ring's frames, the log's first, along.
        QTRY_VERIFY_WITH_TIMEOUT(core.link.state().framesReceived >= 4, 60000);
        QElapsedTimer wall;
        wall.start();
        core.session.RecordCommand();
        QCOMPARE(core.link.state().loggerSerial, int{th::linktest::kDemoSerial});
        // The log is over when its last record has come or, had a late poll skipped it, when
        // the logger has fallen silent and the console has given up the link.
        const auto over = [&] {
            return core.session.mode() != th::OperatingMode::Recording
                || (core.store.RecordCount() > 0
                    && TimeOf(StoreRecords(core).back()) >= TimeOf(original.back()));
        };
        QTRY_VERIFY_WITH_TIMEOUT(over(), 120000);
        const qint64 elapsed = wall.elapsed();
        core.session.ReviewCommand();
        tick.stop();

        // The replay keeps the log's own times on its first pass, and byte 0 is cleared on both
        // recordings.
        const Records again = th::linktest::WithoutRepeats(StoreRecords(core));
        QVERIFY(!again.empty());
        const std::optional<std::size_t> skipped = SkippedInOrder(again, original);
        QVERIFY2(skipped.has_value(), "a record that is not the log's, or out of the log's order");
        qInfo("replay at speed %s: %lld ms from the 4th frame, %zu of %zu records skipped",
            qPrintable(speed), static_cast<long long>(elapsed), *skipped, original.size());
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }

    void filesThatAreNotLogsAreRefusedBeforeAnythingStarts()
    {
        QTemporaryDir dir;
        const struct {
            const char* name;
            QByteArray bytes;
            const char* says;
        } cases[] = {
            {"empty.dat", {}, "shorter than a log header"},
            {"cut.dat", QByteArray(1024 + 8192 + 200, '\0').replace(64, 1, "\x01", 1),
                "ends inside a frame record"},
            {"foreign.dat", QByteArray(4096, 'x'), "is not a log"},
        };
        const QString console = qEnvironmentVariable("TALLYHAWK_CONSOLE");
        QVERIFY2(!console.isEmpty(), "TALLYHAWK_CONSOLE names the console");
        for (const auto& c : cases) {
            const QString path = dir.filePath(QString::fromLatin1(c.name));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
            file.close();
            for (const QString& program : {SimPath(), console}) {
                QProcess run;
                run.start(program, {QStringLiteral("--replay"), path});
                QVERIFY(run.waitForFinished(30000));
                QCOMPARE(run.exitStatus(), QProcess::NormalExit);
                QCOMPARE(run.exitCode(), 1);
                QVERIFY2(run.readAllStandardOutput().isEmpty(), "no device was opened");
                const QString error = QString::fromLocal8Bit(run.readAllStandardError());
                QVERIFY2(error.contains(QStringLiteral("cannot replay: ") + QLatin1String(c.name))
                        && error.contains(QLatin1String(c.says)),
                    qPrintable(program + QStringLiteral(": ") + error));
            }
        }
    }

    void aPaceWithoutAReplayOrABadSpeedIsAUsageError()
    {
        const QString console = qEnvironmentVariable("TALLYHAWK_CONSOLE");
        QVERIFY2(!console.isEmpty(), "TALLYHAWK_CONSOLE names the console");
        const struct {
            QStringList args;
            const char* says;
        } cases[] = {
            {{QStringLiteral("--speed"), QStringLiteral("2")}, "--speed needs --replay"},
            {{QStringLiteral("--loop")}, "--loop needs --replay"},
            {{QStringLiteral("--replay"), QStringLiteral("x.dat"), QStringLiteral("--speed"),
                 QStringLiteral("fast")},
                "--speed needs a number"},
        };
        for (const auto& c : cases) {
            for (const QString& program : {SimPath(), console}) {
                QProcess run;
                run.start(program, c.args);
                QVERIFY(run.waitForFinished(30000));
                QCOMPARE(run.exitCode(), 2);
                const QString error = QString::fromLocal8Bit(run.readAllStandardError());
                QVERIFY2(error.contains(QLatin1String(c.says)),
                    qPrintable(program + QStringLiteral(": ") + error));
            }
        }
    }
};

QTEST_GUILESS_MAIN(ReplayPtyTest)
#include "replay_pty_test.moc"
