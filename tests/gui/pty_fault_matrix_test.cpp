// Every fault of the simulator tool over a real pseudo-terminal, under the console's whole core
// on the native serial port and a real timer: a frame fault while recording, a read-back that
// never matches during an upload, and the device vanishing (the tool killed, its terminal
// closed) while recording, downloading and uploading. Each row checks that the console ends
// its wait within the link's limits, goes quiet once the device is gone, shows the state, keeps
// every frame it recorded or downloaded, and connects again to a device that comes back.
//
// TALLYHAWK_FAULT_DEVICE names a real logger's device instead: the clean row runs against it
// (recording, the frames' times, reconnecting); the rows that inject a fault are skipped.
#include "core/fake_port.h"
#include "core/quiet_view.h"

#include "app/console_core.h"
#include "link/posix_serial_port.h"
#include "logfile/onboard_logs.h"
#include "platform/qt_clock.h"
#include "settings/frame_rate.h"
#include "tune/tune_transfers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <optional>
#include <vector>

namespace {

using th::OperatingMode;

enum class Work { Record, Download, Upload };

// When the fault strikes: the simulator's own option, or the tool killed once the work is
// under way. Unanswered: the option makes every reply too late for its wait.
enum class Strike { BySimOption, Unanswered, Vanish, None };

constexpr int kTickMs = 55; // 18 ticks a second, the console's default rate

// The most ticks the console may take to give up on a silent or vanished device: the link's
// missed-tick limit, twice over, plus a margin. Counted in ticks, not in milliseconds: a loaded
// machine delays the ticks, and the link counts ticks.
constexpr int kGiveUpTicks = 2 * (th::Link::kFrameMissLimit + 2) + 3000 / kTickMs;
// Waits that only guard against a hang: generous, so that a loaded machine never trips them.
constexpr int kHangGuardMs = 120000;
// A quiet second may use this share of what a busy loop gets on this machine at the same time:
// ticks in review do next to nothing, where a busy loop would use all it is given.
constexpr double kQuietShareOfBusy = 0.25;

double ProcessCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The processor time a busy loop gets in a second of wall time on this machine now: the whole
// second when it is idle, less beside other work.
double BusyCpuPerSecond()
{
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    volatile std::uint64_t spins = 0;
    while (wall.elapsed() < 200)
        spins = spins + 1;
    return (ProcessCpuSeconds() - cpu) * 1000.0 / static_cast<double>(wall.elapsed());
}

QString StartSim(QProcess& sim, const QStringList& args)
{
    const QString real = qEnvironmentVariable("TALLYHAWK_FAULT_DEVICE");
    if (!real.isEmpty())
        return real;
    sim.start(qEnvironmentVariable("TALLYHAWK_SIM"), args);
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        return {};
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

// The log files in the folder (a complete download also leaves the memory's dump there).
QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every recorded frame whole and in its place: the fixed bytes where the logger puts them,
// the frame counter and the logger's clock moving on from one to the next.
bool FramesIntact(const th::FrameStore& store, bool simulated, QString& why)
{
    for (std::uint32_t i = 0; i < store.RecordCount(); ++i) {
        const auto r = store.Record(i);
        if (simulated && (r[108] != 0x4C || r[109] != 0xD5)) {
            why = QStringLiteral("record %1 is shifted").arg(i);
            return false;
        }
        if (i == 0)
            continue;
        const auto p = store.Record(i - 1);
        const auto step = static_cast<std::uint8_t>(r[4] - p[4]);
        const auto time = [](auto rec) {
            return (std::uint32_t{rec[5]} << 24) | (std::uint32_t{rec[6]} << 16)
                | (std::uint32_t{rec[7]} << 8) | rec[8];
        };
        if (step < 1 || step > 3 || time(r) <= time(p)) {
            why = QStringLiteral("record %1 does not follow %2: counter step %3, logger time %4 ms "
                                 "after %5 ms")
                      .arg(i)
                      .arg(i - 1)
                      .arg(static_cast<int>(step))
                      .arg(time(r))
                      .arg(time(p));
            return false;
        }
    }
    return true;
}

class LogsView final : public th::OnboardLogsView {
public:
    void showLogStatus(const std::string& text) override { status = text; }
    void showProgress(int processed, int total) override
    {
        this->processed = processed;
        this->total = total;
    }
    void hideProgress() override { }
    void confirmReset(std::function<void(bool)>) override { }
    std::string status;
    int processed = 0;
    int total = 0;
};

// The console's core with the tune window's transfers and the onboard-log window beside it,
// as the window wires them, on the native port of the device named.
class Rig final : th::TuneTransferView, th::CalFileChooser, th::TransferConsole {
public:
    explicit Rig(const QString& folder)
        : folder_(folder)
        , core(
              {port, clock, shell, sound, view}, (folder + QStringLiteral("/th.ini")).toStdString())
        , logs({core.link, shell, core.settings, core.logCommands.state(),
                   [this] { return core.session.mode(); }, [] { return false; },
                   [this] { return downloadFolder; }},
              logsView)
        , transfers({core.link, shell, core.calibration, *this, *this, *this})
    {
        core.session.ReadSettings(true);
        core.settings.comm.autoPort = false;
        core.session.ReviewCommand();
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            ++ticks;
            core.link.PollLogger();
        });
        tick.start(kTickMs);
    }

    void pointAt(const QString& device) { port.forceDevice(device.toStdString()); }

    void setTransferProgress(int percent) override { uploadPercent = percent; }
    void hideTransferProgress() override { }
    void reloadTuneWindow() override { }
    void showTuneWindow() override { }
    void closeTuneWindow() override { }
    void chooseCalFile(const th::CalFileRequest&, th::CalFileChosen chosen) override
    {
        chosen(uploadFile);
    }
    bool polling() const override { return th::IsPolling(core.session.mode()); }
    void reviewCommand() override { core.session.ReviewCommand(); }

    QString folder_;
    th::QtClock clock;
    th::QtEventPump pump;
    th::PosixSerialPort port{clock, pump};
    th::linktest::RecordingShell shell;
    th::linktest::QuietSessionView view;
    th::linktest::QuietSound sound;
    th::ConsoleCore core;
    LogsView logsView;
    std::filesystem::path downloadFolder;
    th::OnboardLogs logs;
    std::optional<std::filesystem::path> uploadFile;
    int uploadPercent = 0;
    th::TuneTransfers transfers;
    QTimer tick;
    int ticks = 0;
};

} // namespace

class PtyFaultMatrixTest : public QObject {
    Q_OBJECT

private slots:
    void faultsEndInTheStateShownAndLoseNothing_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<int>("work");
        QTest::addColumn<int>("strike");
        // The message box title the user must see; empty: none.
        QTest::addColumn<QString>("messageTitle");

        const auto row = [](const char* name, QStringList args, Work work, Strike strike,
                             const char* title = "") {
            QTest::newRow(name) << args << static_cast<int>(work) << static_cast<int>(strike)
                                << QString::fromLatin1(title);
        };
        const auto arg = [](const char* a) { return QString::fromLatin1(a); };
        row("clean line", {}, Work::Record, Strike::None);
        row("silence after 60 frames", {arg("--silent-after"), arg("60")}, Work::Record,
            Strike::BySimOption);
        row("frames 10 bytes short", {arg("--short-frames")}, Work::Record, Strike::BySimOption);
        // Up to three bytes past a frame are taken as the frame; more make every tick short.
        row("2 surplus bytes after every frame", {arg("--surplus"), arg("2")}, Work::Record,
            Strike::None);
        row("7 surplus bytes after every frame", {arg("--surplus"), arg("7")}, Work::Record,
            Strike::BySimOption);
        row("junk before every 10th reply", {arg("--junk")}, Work::Record, Strike::None);
        row("replies 400 ms late", {arg("--slow"), arg("400")}, Work::Record, Strike::Unanswered);
        row("read-back never matches", {arg("--bad-readback")}, Work::Upload, Strike::BySimOption,
            "Upload Error");
        row("vanishes mid-recording", {}, Work::Record, Strike::Vanish);
        row("vanishes mid-download", {}, Work::Download, Strike::Vanish, "Download Logs");
        row("vanishes mid-upload", {}, Work::Upload, Strike::Vanish, "Upload Error");
    }

    void faultsEndInTheStateShownAndLoseNothing()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(int, work);
        QFETCH(int, strike);
        QFETCH(QString, messageTitle);
        const bool realDevice = !qEnvironmentVariable("TALLYHAWK_FAULT_DEVICE").isEmpty();
        if (realDevice && (strike != static_cast<int>(Strike::None) || !simArgs.isEmpty()))
            QSKIP("a real logger takes no injected faults");
        QTemporaryDir dir;
        Rig rig(dir.path());
        QProcess sim;
        const QString device = StartSim(sim, simArgs);
        QVERIFY2(device.startsWith(QStringLiteral("/dev/")), qPrintable(device));
        rig.pointAt(device);

        int strikeTick = 0; // rig.ticks when the fault struck
        switch (static_cast<Work>(work)) {
        case Work::Record:
            recordThrough(rig, sim, static_cast<Strike>(strike), strikeTick);
            break;
        case Work::Download:
            downloadThrough(rig, sim, dir.path(), strikeTick);
            break;
        case Work::Upload:
            uploadThrough(rig, sim, dir.path(), static_cast<Strike>(strike), strikeTick);
            break;
        }
        if (QTest::currentTestFailed())
            return;
        if (!messageTitle.isEmpty()) {
            QVERIFY(!rig.shell.messages.empty());
            QCOMPARE(QString::fromStdString(rig.shell.messages.back().second), messageTitle);
        }
        if (strike != static_cast<int>(Strike::None))
            checkQuiet(rig);
        if (QTest::currentTestFailed())
            return;
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(5000);
        }
        reconnect(rig);
    }

private:
    // Records through the fault; with a fault the link gives up within its limit, the user is
    // shown no link, and every frame recorded before stays as it was.
    static void recordThrough(Rig& rig, QProcess& sim, Strike strike, int& strikeTick)
    {
        strikeTick = rig.ticks;
        rig.core.session.MonitorCommand();
        if (strike == Strike::Unanswered) {
            keepsAsking(rig);
            return;
        }
        // A fault may keep every frame from coming: the link then gives up before recording.
        QTRY_VERIFY_WITH_TIMEOUT(rig.core.link.state().framesReceived >= 10
                || rig.core.session.mode() == OperatingMode::Review,
            kHangGuardMs);
        if (rig.core.link.state().framesReceived >= 10)
            rig.core.session.RecordCommand();
        else
            QVERIFY(strike == Strike::BySimOption);
        if (strike == Strike::None) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.core.store.RecordCount() >= 80, kHangGuardMs);
            rig.core.session.ReviewCommand();
        } else {
            if (strike == Strike::Vanish) {
                QTRY_VERIFY_WITH_TIMEOUT(rig.core.store.RecordCount() >= 20, kHangGuardMs);
                sim.kill();
                strikeTick = rig.ticks;
            }
            const std::vector<std::uint8_t> before = Snapshot(rig.core.store);
            QTRY_VERIFY_WITH_TIMEOUT(
                rig.core.session.mode() == OperatingMode::Review, kHangGuardMs);
            checkGaveUpInTime(rig, strikeTick);
            const std::vector<std::uint8_t> after = Snapshot(rig.core.store);
            QVERIFY(after.size() >= before.size());
            QVERIFY2(std::equal(before.begin(), before.end(), after.begin()),
                "a recorded frame changed");
            QCOMPARE(rig.core.link.state().linkIndicator, th::LinkIndicator::NotConnected);
            QCOMPARE(rig.shell.panels[1], std::string("     --      "));
        }
        if (rig.core.store.RecordCount() > 0)
            QCOMPARE(rig.core.session.statusState(), th::StatusState::Recorded);
        QString why;
        const bool simulated = qEnvironmentVariable("TALLYHAWK_FAULT_DEVICE").isEmpty();
        QVERIFY2(FramesIntact(rig.core.store, simulated, why), qPrintable(why));
    }

    // Every reply comes late: the console keeps asking as monitoring does, until the user ends
    // monitoring. Watched for as long as the link would take to give up on a silent logger.
    static void keepsAsking(Rig& rig)
    {
        const int until = rig.ticks + th::Link::kFrameMissLimit + 20;
        QTRY_VERIFY_WITH_TIMEOUT(rig.ticks >= until, kHangGuardMs);
        QCOMPARE(rig.core.session.mode(), OperatingMode::Monitoring);
    }

    static void checkGaveUpInTime(const Rig& rig, int strikeTick)
    {
        QVERIFY2(rig.ticks - strikeTick <= kGiveUpTicks,
            qPrintable(QStringLiteral("%1 ticks").arg(rig.ticks - strikeTick)));
    }

    // Downloads the onboard logs and kills the device half-way: the download ends at once,
    // the user is told, and the whole log that came is kept.
    static void downloadThrough(Rig& rig, QProcess& sim, const QString& folder, int& strikeTick)
    {
        const QString cut = folder + QStringLiteral("/cut");
        QVERIFY(QDir().mkpath(cut));
        rig.downloadFolder = cut.toStdString();
        rig.logs.btnDownloadLogsClick();
        // Half the memory: the first log (100 of 300 blocks) has come, the second not yet.
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.logsView.total > 0 && rig.logsView.processed * 2 >= rig.logsView.total,
            kHangGuardMs);
        sim.kill();
        strikeTick = rig.ticks;
        QTRY_VERIFY_WITH_TIMEOUT(!rig.logs.working(), kHangGuardMs);
        checkGaveUpInTime(rig, strikeTick);
        // The first log whole: the header and its 100 records; the log cut short is not kept.
        const QStringList kept = Listing(cut);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(Contents(cut + QLatin1Char('/') + kept[0]).size(), 1024 + 100 * 128);
        QVERIFY(!rig.shell.messages.empty());
        QVERIFY2(rig.shell.messages.back().first.find("incomplete") != std::string::npos,
            rig.shell.messages.back().first.c_str());
    }

    // Uploads a calibration; the device vanishes half-way, or never reads a block back as
    // written. The upload ends within the limit and says so.
    static void uploadThrough(
        Rig& rig, QProcess& sim, const QString& folder, Strike strike, int& strikeTick)
    {
        QByteArray image(8192, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = static_cast<char>(i * 7 + 3);
        QFile file(folder + QStringLiteral("/cal.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(image) == image.size());
        file.close();
        rig.uploadFile = file.fileName().toStdString();
        strikeTick = rig.ticks;
        rig.transfers.btnUploadCalClick();
        QVERIFY(rig.transfers.running());
        if (strike == Strike::Vanish) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.uploadPercent >= 30, kHangGuardMs);
            sim.kill();
            strikeTick = rig.ticks;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!rig.transfers.running(), kHangGuardMs);
        checkGaveUpInTime(rig, strikeTick);
        QVERIFY(!rig.core.link.jobRunning());
    }

    // Once the device is gone or given up on, the port stays closed and the ticks do next to
    // nothing: no busy loop, no reopening.
    static void checkQuiet(Rig& rig)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!rig.core.link.jobRunning(), kHangGuardMs);
        rig.core.session.ReviewCommand();
        const double busyBefore = BusyCpuPerSecond();
        const double cpu = ProcessCpuSeconds();
        QElapsedTimer second;
        second.start();
        bool reopened = false;
        while (second.elapsed() < 1000) {
            QTest::qWait(20);
            reopened = reopened || rig.port.isOpen();
        }
        const double used
            = (ProcessCpuSeconds() - cpu) * 1000.0 / static_cast<double>(second.elapsed());
        const double busy = std::max(busyBefore, BusyCpuPerSecond());
        QVERIFY(!reopened);
        QVERIFY2(used < kQuietShareOfBusy * busy,
            qPrintable(QStringLiteral("%1 s a second, a busy loop %2").arg(used).arg(busy)));
        QVERIFY(rig.tick.isActive());
    }

    // The device comes back on a new terminal: monitoring starts again and frames come.
    static void reconnect(Rig& rig)
    {
        QProcess sim;
        const QString device = StartSim(sim, {});
        QVERIFY2(device.startsWith(QStringLiteral("/dev/")), qPrintable(device));
        rig.pointAt(device);
        rig.shell.messages.clear();
        const auto framesBefore = rig.core.link.state().framesReceived;
        rig.core.session.MonitorCommand();
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.core.link.state().framesReceived >= framesBefore + 20, kHangGuardMs);
        QCOMPARE(rig.core.link.state().linkIndicator, th::LinkIndicator::Connected);
        rig.core.session.ReviewCommand();
        QVERIFY(rig.shell.messages.empty());
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            QVERIFY(sim.waitForFinished(5000));
        }
    }

    static std::vector<std::uint8_t> Snapshot(const th::FrameStore& store)
    {
        const auto bytes = store.Bytes().first(store.RecordCount() * th::kRecordSize);
        return {bytes.begin(), bytes.end()};
    }
};

QTEST_GUILESS_MAIN(PtyFaultMatrixTest)
#include "pty_fault_matrix_test.moc"
