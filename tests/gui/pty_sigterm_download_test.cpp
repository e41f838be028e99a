// SIGTERM during a 2 MB log download with an unsaved recording, end to end: the simulator tool
// serves a pseudo-terminal, and a console (this test run again as a child process, with scratch
// home, configuration and data folders and its own settings file) records, goes back to
// review and downloads. The signal cancels the download rather than waiting for it: the
// process ends within 2 s, and the recovery file, the settings and the download's whole chunks
// are written.
#include "sim_process.h"

#include "app/console_core.h"
#include "ui/app/console_app.h"
#include "ui/link/link_indicator_panel.h"
#include "ui/logfile/log_memory_group.h"
#include "ui/settings/config_page.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

constexpr char kChildDevice[] = "TALLYHAWK_SIGTERM_CHILD_DEVICE";
constexpr char kChildSettings[] = "TALLYHAWK_SIGTERM_CHILD_SETTINGS";
constexpr int kFullMemoryBlocks = 7936; // 2031616 bytes
// Only against a hang: each step takes a second or so, far longer on a loaded machine.
constexpr int kHangGuardMs = 30000;
constexpr int kUserPauseMs = 500;

// The console's side, in the child: record, review, download, then run until the signal.
void RunConsoleUntilTheSignal(const QString& device, const QString& settings)
{
    th::ConsoleApp console({device, settings, false});
    th::MainWindow& window = console.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_F8);
    QTRY_COMPARE_WITH_TIMEOUT(
        window.linkPanel()->indicator(), th::LinkIndicator::Connected, kHangGuardMs);
    window.recordButton()->click();
    const int from = console.core().link.state().framesReceived;
    QTRY_VERIFY_WITH_TIMEOUT(console.core().link.state().framesReceived > from + 10, kHangGuardMs);
    window.reviewButton()->click();
    QCOMPARE(console.core().recorder.Status(), th::StatusState::Recorded);

    th::LogMemoryGroup& group = *console.controller().configPage()->logMemoryGroup();
    // A user's next click comes well after the tail of the last frame asked for has left the
    // line; a click at once would find it answering the probe of the port search.
    QTest::qWait(kUserPauseMs);
    group.downloadButton()->click();
    // The bar is shown on the log memory page, which need not be the page on display.
    QTRY_VERIFY2_WITH_TIMEOUT(
        !group.progressBar()->isHidden() && group.progressBar()->value() > 16384,
        qPrintable(group.statusLabel()->text()), kHangGuardMs);
    std::printf("downloading\n");
    std::fflush(stdout);
    QApplication::exec();
    std::printf("ended\n");
    std::fflush(stdout);
}

QStringList FilesUnder(const QString& folder, const QString& pattern)
{
    QStringList found;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class SigtermDownloadTest : public QObject {
    Q_OBJECT
private slots:
    void sigtermCancelsTheDownloadAndKeepsWhatMatters()
    {
        if (qEnvironmentVariableIsSet(kChildDevice)) {
            RunConsoleUntilTheSignal(
                qEnvironmentVariable(kChildDevice), qEnvironmentVariable(kChildSettings));
            return;
        }
        QProcess sim;
        const QString device = StartSimulator(
            sim, {QStringLiteral("--onboard-logs"), QString::number(kFullMemoryBlocks)});
        QVERIFY2(!device.isEmpty(), "the simulator tool (TALLYHAWK_SIM) serves a terminal");

        QTemporaryDir scratch;
        QDir root(scratch.path());
        for (const char* sub : {"home", "config", "data", "work"})
            QVERIFY(root.mkpath(QString::fromLatin1(sub)));
        const QString settings = root.filePath(QStringLiteral("console.INI"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QString::fromLatin1(kChildDevice), device);
        env.insert(QString::fromLatin1(kChildSettings), settings);
        QProcess console;
        console.setProcessEnvironment(env);
        console.setWorkingDirectory(root.filePath(QStringLiteral("work")));
        console.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        console.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(console.waitForStarted(5000));
        QByteArray said;
        QElapsedTimer waiting;
        waiting.start();
        while (!said.contains("downloading") && waiting.elapsed() < 150000
            && console.state() == QProcess::Running) {
            console.waitForReadyRead(500);
            said += console.readAllStandardOutput();
        }
        QVERIFY2(said.contains("downloading"), said.constData());
        QFile::remove(settings); // what is there now is written at the end

        QElapsedTimer ending;
        ending.start();
        QCOMPARE(::kill(static_cast<pid_t>(console.processId()), SIGTERM), 0);
        const bool ended = console.waitForFinished(2000);
        const qint64 took = ending.elapsed();
        said += console.readAllStandardOutput();
        if (!ended) {
            console.kill();
            console.waitForFinished(5000);
        }
        QVERIFY2(ended, qPrintable(QStringLiteral("still running after %1 ms").arg(took)));
        QVERIFY2(took <= 2000, qPrintable(QString::number(took)));
        QCOMPARE(console.exitStatus(), QProcess::NormalExit);
        QVERIFY2(said.contains("ended"), said.constData());
        qInfo("the console ended %lld ms after SIGTERM", static_cast<long long>(took));

        QVERIFY2(QFile::exists(settings), "the settings were written");
        QCOMPARE(
            FilesUnder(root.filePath(QStringLiteral("data")), QStringLiteral("Recording-*.dat"))
                .size(),
            1);
        // The chunks that came whole are kept for the next download, never as a log.
        const QStringList kept = FilesUnder(
            root.filePath(QStringLiteral("data")), QStringLiteral("download-partial.bin"));
        QCOMPARE(kept.size(), 1);
        QVERIFY(QFileInfo(kept.front()).size() > 16384);
        QVERIFY(
            FilesUnder(root.filePath(QStringLiteral("work")), QStringLiteral("*.dat")).isEmpty());
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }
};

QTEST_MAIN(SigtermDownloadTest)
#include "pty_sigterm_download_test.moc"
