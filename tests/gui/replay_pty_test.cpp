// A log saved from the demo logger, replayed by the simulator tool over a real pseudo-terminal
// and recorded again by the console's core, gives back its records; files that are not logs
// are refused by both programs before anything starts.
#include "core/quiet_view.h"
#include "gui/sim_process.h"

#include "app/console_core.h"
#include "platform/posix_serial_port.h"
#include "platform/qt_clock.h"
#include "settings/frame_rate.h"
#include "sim/sim_serial_port.h"
#include "sim/virtual_clock.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::uint8_t>>;

constexpr std::uint16_t kDemoSerial = 1234;
constexpr std::size_t kTimeByte = 5;

Records StoreRecords(const th::ConsoleCore& core)
{
    Records out;
    for (std::uint32_t i = 0; i < core.store.RecordCount(); ++i) {
        const auto r = core.store.Record(i);
        out.emplace_back(r.begin(), r.end());
    }
    return out;
}

std::uint32_t TimeOf(const std::vector<std::uint8_t>& record)
{
    std::uint32_t t = 0;
    for (std::size_t i = 0; i < 4; ++i)
        t = (t << 8) | record[kTimeByte + i];
    return t;
}

// Records the demo logger for a few seconds of virtual time and saves the log.
Records SaveDemoLog(const QString& dir, const std::filesystem::path& log)
{
    th::VirtualClock clock;
    th::NullEventPump pump;
    th::linktest::QuietShell shell;
    th::linktest::QuietSound sound;
    th::linktest::QuietSessionView view;
    th::SimOptions options;
    options.serialNumber = kDemoSerial;
    th::SimSerialPort port(options, clock, pump);
    th::ConsoleCore core({port, clock, shell, sound, view},
        QDir(dir).filePath(QStringLiteral("demo.INI")).toStdString());
    core.session.ReadSettings(true);
    core.session.ReviewCommand();
    core.session.MonitorCommand();
    const auto tick = [&](int count) {
        for (int i = 0; i < count; ++i) {
            core.link.PollLogger();
            clock.advance(55);
        }
    };
    // The connect reads the logger's calibration on its ticks before the first frame.
    for (int i = 0; i < 200 && !core.link.state().connected; ++i)
        tick(1);
    tick(5);
    core.session.RecordCommand();
    tick(80);
    core.session.ReviewCommand();
    if (!core.logCommands.BeginSave())
        return {};
    // The save reads the logger's calibration on the link's ticks before it writes.
    std::optional<bool> saved;
    core.logCommands.Save(
        log, th::SaveFileType::Dat, [&](const th::WriteResult& result) { saved = result.ok; });
    for (int i = 0; i < 400 && !saved; ++i)
        tick(1);
    if (!saved.value_or(false))
        return {};
    return StoreRecords(core);
}

// Consecutive repeats collapsed: a replay slower than the console's polling shows each
// record for more than one poll.
Records WithoutRepeats(const Records& records)
{
    Records out;
    for (const auto& r : records) {
        if (out.empty() || out.back() != r)
            out.push_back(r);
    }
    return out;
}

QString SimPath()
{
    return qEnvironmentVariable("TALLYHAWK_SIM");
}

} // namespace

class ReplayPtyTest : public QObject {
    Q_OBJECT
private slots:
    void aReplayedDemoLogIsRecordedAgainRecordForRecord()
    {
        QVERIFY2(!SimPath().isEmpty(), "TALLYHAWK_SIM names the simulator tool");
        QTemporaryDir dir;
        const std::filesystem::path log = dir.filePath(QStringLiteral("demo.dat")).toStdString();
        const Records original = SaveDemoLog(dir.path(), log);
        QVERIFY(original.size() > 60);

        // Half speed: each record stands for two polls, so a late tick never skips one; the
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
        port.forceDevice(device);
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
        QTRY_VERIFY_WITH_TIMEOUT(core.link.state().framesReceived >= 4, 10000);
        QElapsedTimer wall;
        wall.start();
        core.session.RecordCommand();
        QCOMPARE(core.link.state().loggerSerial, int{kDemoSerial});
        // A faster replay may skip the very last record: time to the one before it.
        const auto reached = [&core](std::uint32_t time) {
            return core.store.RecordCount() > 0 && TimeOf(StoreRecords(core).back()) >= time;
        };
        QTRY_VERIFY_WITH_TIMEOUT(reached(TimeOf(original[original.size() - 2])), 60000);
        qInfo("replay at speed %s: %lld ms from the 4th frame to the last but one",
            qPrintable(speed), static_cast<long long>(wall.elapsed()));
        if (qEnvironmentVariableIsSet("TALLYHAWK_REPLAY_SPEED"))
            return; // a measuring run
        QTRY_VERIFY_WITH_TIMEOUT(reached(TimeOf(original.back())), 10000);
        core.session.ReviewCommand();
        tick.stop();

        // The records, time stamps included, come back as they were saved: the replay keeps
        // the log's own times on its first pass, and byte 0 is cleared on both recordings.
        const Records again = WithoutRepeats(StoreRecords(core));
        QCOMPARE(again.size(), original.size());
        QVERIFY(again == original);
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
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
                QVERIFY(run.waitForFinished(15000));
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
                QVERIFY(run.waitForFinished(15000));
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
