// The log download over a real pseudo-terminal: the simulator tool on one side; on the other
// tallyhawk-log's plain loop, then the console's download on its link and real timer, once
// after a connect and once with no logger connected before (the download identifies it). All
// write the same files, header and calibration block included.
#include "core/quiet_view.h"

#include "base/calibration_state.h"
#include "link/link.h"
#include "link/posix_serial_port.h"
#include "logfile/log_header.h"
#include "logfile/onboard_logs.h"
#include "platform/qt_clock.h"
#include "settings/frame_rate.h"
#include "settings/settings_apply.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

// Monitoring until the first frame, then Review, as a user connects and then downloads.
class ConnectHooks final : public th::linktest::QuietPollHooks {
public:
    th::OperatingMode mode() const override { return mode_; }
    void handOffFrame(std::uint8_t*, int) override { reviewCommand(); }
    void reviewCommand() override
    {
        mode_ = th::OperatingMode::Review;
        link->ResetForReview();
    }
    th::Link* link = nullptr;

private:
    th::OperatingMode mode_ = th::OperatingMode::Monitoring;
};

class SilentView final : public th::OnboardLogsView {
public:
    void showLogStatus(const std::string& text) override { status = text; }
    void showProgress(int, int) override { }
    void hideProgress() override { }
    void confirmReset(std::function<void(bool)>) override { }
    std::string status;
};

QString RunTool(const QStringList& args, int& exitCode, QString* errors = nullptr)
{
    QProcess tool;
    tool.start(qEnvironmentVariable("TALLYHAWK_LOG"), args);
    if (!tool.waitForFinished(60000))
        return {};
    exitCode = tool.exitCode();
    if (errors != nullptr)
        *errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PtyLogDownloadTest : public QObject {
    Q_OBJECT

private slots:
    void theToolAndTheConsoleWriteTheSameFiles()
    {
        QVERIFY(!qEnvironmentVariable("TALLYHAWK_LOG").isEmpty());
        QProcess sim;
        sim.start(qEnvironmentVariable("TALLYHAWK_SIM"),
            {QStringLiteral("--onboard-logs"), QStringLiteral("70,50,30")});
        QVERIFY(sim.waitForStarted(30000));
        QVERIFY(sim.waitForReadyRead(30000));
        const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY2(device.startsWith(QStringLiteral("/dev/")), qPrintable(device));

        // Settings that show the Tune button (so the calibration is read) and a sensor other
        // than the default one, in the file both sides read.
        QTemporaryDir home;
        const QString ini = home.filePath(QStringLiteral("console.INI"));
        th::Settings settings;
        settings.analog.mafRangeIndex = th::kMafRangeSynthetic;
        settings.analog.sensorType[0] = 2;
        QVERIFY(th::SettingsFile(ini.toStdString()).Write(settings));

        int code = -1;
        const QString listing
            = RunTool({QStringLiteral("logs"), QStringLiteral("--port"), device}, code);
        QCOMPARE(code, 0);
        QCOMPARE(listing, QStringLiteral("150 frames, 3 logs\nBlocks 0 to 149 (38400 bytes)\n"));

        QTemporaryDir byTool;
        QString progress;
        const QString written = RunTool(
            {QStringLiteral("download"), QStringLiteral("--port"), device, QStringLiteral("--out"),
                byTool.path(), QStringLiteral("--settings"), ini},
            code, &progress);
        QCOMPARE(code, 0);
        QVERIFY2(
            progress.contains(QStringLiteral("38400 / 38400 bytes  100 %")), qPrintable(progress));
        // Read through a pipe, not a terminal: one final progress line, nothing rewritten.
        QVERIFY2(!progress.contains(QLatin1Char('\r')), qPrintable(progress));
        QCOMPARE(progress.count(QStringLiteral(" bytes ")), 1);
        QCOMPARE(written.count(QLatin1Char('\n')), 5); // the directory (two lines), three files
        QCOMPARE(Listing(byTool.path()).size(), 4);

        for (const bool connectFirst : {true, false}) {
            QTemporaryDir byConsole;
            ConsoleDownload(device, ini, connectFirst, byConsole.path());
            if (QTest::currentTestFailed())
                return;
            CompareFolders(byConsole.path(), byTool.path());
            if (QTest::currentTestFailed())
                return;
        }
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }

private:
    // The console's download on its own link and real timer, into folder: after a connect, or
    // with no logger known before (the download identifies it, and the link keeps who it is).
    static void ConsoleDownload(
        const QString& device, const QString& ini, bool connectFirst, const QString& folder)
    {
        th::Settings settings;
        th::QtClock clock;
        th::QtEventPump pump;
        th::PosixSerialPort port(clock, pump);
        port.forceDevice(device.toStdString());
        th::SettingsState settingsState;
        QVERIFY(th::SettingsFile(ini.toStdString()).Read(settings, true, settingsState));
        settings.comm.autoPort = false;
        th::linktest::QuietShell shell;
        ConnectHooks hooks;
        th::CalibrationState calibration;
        th::Link link(port, clock, shell, settings, hooks, calibration);
        hooks.link = &link;
        th::LogFileState files;
        SilentView view;
        th::OnboardLogs logs({link, shell, settings, files, [&hooks] { return hooks.mode(); },
                                 [] { return true; }, [&folder] { return folder.toStdString(); }},
            view);
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&link] { link.PollLogger(); });
        tick.start(th::SetFrameRate(18));
        if (connectFirst) {
            // The port by its number: opened at once.
            std::optional<th::PortResult> opened;
            link.OpenPortThen([&opened](th::PortResult port) { opened = port; });
            QVERIFY(opened == th::PortResult::Open);
            QTRY_COMPARE_WITH_TIMEOUT(hooks.mode(), th::OperatingMode::Review, 60000);
            QCOMPARE(link.state().loggerSerial, 40000);
        } else {
            hooks.reviewCommand();
            QCOMPARE(link.state().loggerVersion, 0.0f);
        }
        logs.btnDownloadLogsClick();
        QTRY_VERIFY_WITH_TIMEOUT(!logs.working(), 60000);
        tick.stop();
        QCOMPARE(view.status, std::string("150 frames, 3 logs"));
        // A save afterwards names the logger the download identified.
        QCOMPARE(link.state().loggerSerial, 40000);
        QVERIFY(link.state().loggerVersion > 0.0f);
    }

    static void CompareFolders(const QString& byConsole, const QString& byTool)
    {
        QCOMPARE(Listing(byConsole), Listing(byTool));
        for (const QString& name : Listing(byTool)) {
            const QByteArray fromTool = Contents(byTool + QLatin1Char('/') + name);
            QVERIFY2(Contents(byConsole + QLatin1Char('/') + name) == fromTool, qPrintable(name));
            if (!name.endsWith(QStringLiteral(".dat")))
                continue;
            // The logger's serial number, the settings' analog configuration and the
            // calibration block, as the console writes them.
            th::LogHeader header;
            std::copy_n(fromTool.constData(), th::kLogHeaderSize, header.Bytes().data());
            QVERIFY(header.SerialFlag());
            QCOMPARE(header.Serial(), 40000);
            QCOMPARE(header.Byte(th::log_byte::kCalibrationFlag), std::uint8_t{1});
            th::AnalogConfig analog;
            header.ApplyAnalogTo(analog);
            QCOMPARE(analog.sensorType[0], 2);
            QCOMPARE(analog.mafRangeIndex, th::kMafRangeSynthetic);
            const auto bytes = static_cast<std::size_t>(fromTool.size());
            QVERIFY(bytes > th::kLogHeaderSize + th::kCalBlockSize);
            QCOMPARE((bytes - th::kLogHeaderSize - th::kCalBlockSize) % 128, std::size_t{0});
        }
    }
};

QTEST_GUILESS_MAIN(PtyLogDownloadTest)
#include "pty_log_download_test.moc"
