// How the console ends: on SIGTERM while monitoring the simulator over a pseudo-terminal it
// writes its settings; a settings write that fails is shown before the window goes.
#include "app/console_core.h"
#include "ui/app/console_app.h"
#include "ui/link/link_indicator_panel.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

class ConsoleExitTest : public QObject {
    Q_OBJECT
private slots:
    void sigtermWhileMonitoringWritesTheSettings()
    {
        // TALLYHAWK_SIM must name the simulator program, and the test fails at once without it.
        const QString simPath = qEnvironmentVariable("TALLYHAWK_SIM");
        QVERIFY2(!simPath.isEmpty(), "TALLYHAWK_SIM names the simulator tool");
        QProcess sim;
        sim.start(simPath, {});
        QVERIFY(sim.waitForStarted(30000));
        // The first line the simulator prints is taken as the pseudo-terminal device it serves, so
        // it must begin with /dev/.
        QVERIFY(sim.waitForReadyRead(30000));
        const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY2(device.startsWith(QStringLiteral("/dev/")), qPrintable(device));

        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("console.INI"));
        th::ConsoleApp console({device, ini, false});
        th::MainWindow& window = console.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_F8);
        QTRY_COMPARE_WITH_TIMEOUT(
            window.linkPanel()->indicator(), th::LinkIndicator::Connected, 60000);
        // Showing the Data page here is why "Page=2" is expected in the file written on SIGTERM.
        window.pages()->setCurrentIndex(th::MainWindow::DataPage);
        // Deleting the file first means that its later existence can only come from the write that
        // SIGTERM triggers.
        QFile::remove(ini);

        // The signal goes to this test process itself; QTRY then keeps the event loop running so
        // the console can handle it and write.
        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(ini), "the settings were written", 60000);
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("R7Serial=40000"));
        QVERIFY(text.contains("Page=2"));
        // The simulator is stopped only after the check, so the link stays open while the signal
        // is handled.
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }

    void aFailedSettingsWriteIsShownBeforeTheWindowCloses()
    {
        QTemporaryDir dir;
        // The "missing" folder is never created, so writing the settings fails.
        const QString ini = dir.filePath(QStringLiteral("missing/console.INI"));
        th::ConsoleApp console({QString(), ini, true});
        th::MainWindow& window = console.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // close() returns false because the failed write keeps the window open while the message
        // is shown.
        QVERIFY(!window.close());
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY2(box != nullptr, "the failure is shown");
        QVERIFY(box->text().contains(QStringLiteral("could not be written")));
        QVERIFY(window.isVisible());
        // Accepting the message lets the pending close go ahead.
        box->accept();
        QTRY_VERIFY2(!window.isVisible(), "then the window goes");
    }
};

QTEST_MAIN(ConsoleExitTest)
#include "console_exit_test.moc"
