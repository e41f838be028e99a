// Nothing recorded is lost at exit: closing the window or a SIGTERM with an unsaved recording
// keeps it in the recovery folder as quick save would write it; a folder that cannot be
// written is reported and the window still closes; the next start says once where it went.
#include "app/console_core.h"
#include "gui/sim_process.h"
#include "logfile/exit_recovery.h"
#include "ui/app/console_app.h"
#include "ui/link/link_indicator_panel.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file shows up as a size
// mismatch in the checks below rather than as an error here.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists only the files matching Recording-*.dat, sorted by name; the tests expect exactly one
// after a close or a SIGTERM.
QStringList RecoveryFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("Recording-*.dat")}, QDir::Files, QDir::Name);
}

// Monitors the console's logger, records a little and, when asked, goes back to review.
void RecordSome(th::ConsoleApp& console, bool review)
{
    th::MainWindow& window = console.window();
    // F8 starts monitoring; up to a minute is allowed for the link indicator to reach Connected
    // before recording starts.
    QTest::keyClick(&window, Qt::Key_F8);
    QTRY_COMPARE_WITH_TIMEOUT(window.linkPanel()->indicator(), th::LinkIndicator::Connected, 60000);
    window.recordButton()->click();
    // Takes the frame count when recording starts, so the wait below needs more than ten new
    // frames: from 200 it waits until the count is 211 or more.
    const int from = console.core().link.state().framesReceived;
    QTRY_VERIFY_WITH_TIMEOUT(console.core().link.state().framesReceived > from + 10, 60000);
    if (review)
        window.reviewButton()->click();
}

// Returns the notice only when it exists and is visible, so a box that was found but already
// dismissed counts as no notice.
QMessageBox* KeptNotice(th::MainWindow& window)
{
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("RecordingKept"));
    return box != nullptr && box->isVisible() ? box : nullptr;
}

// The key goes where a user's key goes: the widget with the focus in the active window.
void Press(Qt::Key key)
{
    // Falls back to the active window when nothing has the focus, so the key still reaches the
    // window's own key handling.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    QVERIFY(target != nullptr);
    QTest::keyClick(target, key);
}

} // namespace

class ExitRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations, so these runs keep away from the user's
    // own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void closingKeepsTheRecordingAsQuickSaveWouldAndTheNextStartSaysSo()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        const QString ini = dir.filePath(QStringLiteral("console.INI"));
        QString kept;
        {
            // The console lives in its own scope so that it is destroyed before the two restarts
            // below, which reuse the same INI file and recovery folder.
            th::ConsoleApp console({QString(), ini, true});
            console.core().exitRecovery.SetFolder(folder.toStdString());
            th::MainWindow& window = console.window();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            RecordSome(console, true);
            th::ConsoleCore& core = console.core();
            // After review, the recorder holds a finished recording with status Recorded, which is
            // the state that closing must keep.
            QCOMPARE(core.recorder.Status(), th::StatusState::Recorded);
            // close() must succeed without asking anything, and the recovery file must already
            // exist by the time it returns.
            QVERIFY(window.close());
            const QStringList files = RecoveryFiles(folder);
            QCOMPARE(files.size(), 1);
            kept = QDir(folder).filePath(files.first());

            // The same log quick-saved: the very same bytes.
            core.settings.quickSave.defaultFilename
                = dir.filePath(QStringLiteral("q.dat")).toStdString();
            // Serial number 0 with the default name q.dat gives the path q.000.dat that the loop
            // below waits for.
            core.settings.quickSave.fileSerialNumber = 0;
            core.logCommands.QuickSave();
            // Quick save reads the logger's calibration on the link's ticks (the window's
            // timers are gone with the window) before it writes.
            const QString quickPath = dir.filePath(QStringLiteral("q.000.dat"));
            // Tries up to 1000 times with 5 ms waits, driving the link by hand between tries.
            for (int i = 0; i < 1000 && !QFile::exists(quickPath); ++i) {
                core.link.PollLogger();
                QTest::qWait(5);
            }
            const QByteArray quick = ReadFile(quickPath);
            // The file must exceed 1024 + 8192 bytes, so a near-empty write cannot pass the byte
            // comparison.
            QVERIFY(quick.size() > 1024 + 8192);
            const QByteArray recovered = ReadFile(kept);
            QCOMPARE(recovered.size(), quick.size());
            // The sizes are already equal, so std::mismatch reports the first differing byte, and
            // the message gives its offset.
            const auto differ = std::mismatch(recovered.begin(), recovered.end(), quick.begin());
            QVERIFY2(differ.first == recovered.end(),
                qPrintable(QStringLiteral("first difference at byte %1")
                               .arg(differ.first - recovered.begin())));
        }
        // Two starts with the same INI file: the first must show where the recording went, and the
        // second must show nothing.
        for (int start = 0; start < 2; ++start) {
            th::ConsoleApp console({QString(), ini, true});
            console.core().exitRecovery.SetFolder(folder.toStdString());
            console.window().show();
            QVERIFY(QTest::qWaitForWindowExposed(&console.window()));
            // Called by hand, so the notice comes at a known point after the window is exposed.
            console.tellKeptRecording();
            auto* box = KeptNotice(console.window());
            if (start == 1) {
                QVERIFY2(box == nullptr, "said once only");
                continue;
            }
            QVERIFY2(box != nullptr, "the next start says where the recording went");
            QVERIFY2(box->text().contains(kept), qPrintable(box->text()));
            QCOMPARE(box->windowTitle(), QStringLiteral("Recording kept"));
            // Closes the notice before this start's console is destroyed at the end of the
            // iteration.
            box->accept();
        }
    }

    // The notice holds no key: F8 monitors, Space records and Esc reviews while it stays up.
    void theKeptRecordingNoticeLeavesTheKeysToTheWindow()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        // Prepares the recovery folder with a last-recording.txt that names a recording, so there
        // is a notice to show without first making a recording.
        QVERIFY(QDir().mkpath(folder));
        QFile notice(QDir(folder).filePath(QStringLiteral("last-recording.txt")));
        QVERIFY(notice.open(QIODevice::WriteOnly));
        notice.write("/somewhere/Recording-20260101-120000.dat");
        notice.close();
        th::ConsoleApp console({QString(), dir.filePath(QStringLiteral("console.INI")), true});
        console.core().exitRecovery.SetFolder(folder.toStdString());
        th::MainWindow& window = console.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        console.tellKeptRecording();
        QMessageBox* box = KeptNotice(window);
        QVERIFY(box != nullptr);
        QVERIFY(box->text().contains(QStringLiteral("Recording-20260101-120000.dat")));
        // With no active modal widget, the notice is modeless and key presses go to the main
        // window.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        th::ConsoleCore& core = console.core();
        // Each key goes to whatever has the focus, so these steps show that the notice takes no
        // keys away from the window.
        Press(Qt::Key_F8);
        QTRY_COMPARE_WITH_TIMEOUT(
            window.linkPanel()->indicator(), th::LinkIndicator::Connected, 8000);
        // Monitoring is reached only once the link is Connected; after that, Space and Esc change
        // the mode at once and are checked with no wait.
        QCOMPARE(core.session.mode(), th::OperatingMode::Monitoring);
        Press(Qt::Key_Space);
        QCOMPARE(core.session.mode(), th::OperatingMode::Recording);
        Press(Qt::Key_Escape);
        QCOMPARE(core.session.mode(), th::OperatingMode::Review);
        QVERIFY2(box->isVisible(), "the notice stays up to be read");
        box->accept();
    }

    void aFolderThatCannotBeWrittenIsReportedAndTheWindowStillCloses()
    {
        QTemporaryDir dir;
        // Creates a plain file named file, so the recovery path file/recovery lies beneath a file
        // and that folder cannot be created.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        th::ConsoleApp console({QString(), dir.filePath(QStringLiteral("console.INI")), true});
        console.core().exitRecovery.SetFolder(
            dir.filePath(QStringLiteral("file/recovery")).toStdString());
        th::MainWindow& window = console.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Review is not pressed, so the close happens while the recorder is still recording.
        RecordSome(console, false); // still recording
        // While the failure dialog is up, close() returns false and the window stays open.
        QVERIFY(!window.close());
        // The failure is shown as the active modal box, unlike the modeless kept-recording notice.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY2(box != nullptr, "the failure is shown");
        QVERIFY2(box->text().contains(QStringLiteral("The recording could not be kept")),
            qPrintable(box->text()));
        QVERIFY(window.isVisible());
        box->accept();
        // Once the report is accepted, the close goes ahead; the check retries until the window is
        // hidden.
        QTRY_VERIFY2(!window.isVisible(), "then the window goes");
    }

    void sigtermWhileRecordingKeepsTheRecording()
    {
        QProcess sim;
        // StartSimulator returns an empty device when the simulator cannot serve a terminal, and
        // the test then stops with the message below.
        const QString device = StartSimulator(sim, {});
        QVERIFY2(!device.isEmpty(), "the simulator tool (TALLYHAWK_SIM) serves a terminal");

        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        th::ConsoleApp console({device, dir.filePath(QStringLiteral("console.INI")), false});
        console.core().exitRecovery.SetFolder(folder.toStdString());
        console.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&console.window()));
        RecordSome(console, false);
        QCOMPARE(console.core().recorder.Status(), th::StatusState::Recording);

        // SIGTERM's default action would end this process; the test only goes on if the console
        // handles the signal.
        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        // Retries for up to a minute while processing events, until exactly one recovery file is
        // there.
        QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles(folder).size(), 1, 60000);
        const QByteArray kept = ReadFile(QDir(folder).filePath(RecoveryFiles(folder).first()));
        // Needs at least 1024 + 8192 bytes plus ten blocks of 128, and a size that is a whole
        // multiple of 128, so a file cut off mid-block fails.
        QVERIFY(kept.size() >= 1024 + 8192 + 10 * 128);
        QCOMPARE(kept.size() % 128, 0);
        // Stops the simulator and allows it up to 30 seconds to finish.
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }
};

QTEST_MAIN(ExitRecoveryTest)
#include "exit_recovery_test.moc"
