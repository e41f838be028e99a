// The console's link over a real pseudo-terminal: the simulator tool on one side, the Qt
// serial adapter and the polling loop on the other, driven by a real timer.
#include "link/frame_rate.h"
#include "link/poll_loop.h"
#include "platform/qt_clock.h"
#include "platform/qt_serial_port.h"
#include "settings/settings.h"
#include "tune/calibration_state.h"

#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <vector>

namespace {

class QuietShell final : public th::Shell {
public:
    void beep() override { }
    void tone(int, int) override { }
    void messageBox(const std::string&, const std::string&) override { }
    void setStatusText(int panel, const std::string& text) override { texts[panel] = text; }
    void repaintLinkIndicator(int) override { }
    void setWindowTitle(const std::string&) override { }
    void debugTrace(const std::string&) override { }
    std::string texts[4];
};

class MonitoringHooks final : public th::PollHooks {
public:
    th::OperatingMode mode() const override { return mode_; }
    void handOffFrame(std::uint8_t*, int n) override { lengths.push_back(n); }
    void reviewCommand() override
    {
        mode_ = th::OperatingMode::Review;
        link->ResetForReview();
    }
    th::Link* link = nullptr;
    std::vector<int> lengths;

private:
    th::OperatingMode mode_ = th::OperatingMode::Monitoring;
};

} // namespace

class PtyLinkTest : public QObject {
    Q_OBJECT
private slots:
    void monitorsTheSimulatorAndFallsBackToReviewWhenItGoesSilent()
    {
        const QString simPath = qEnvironmentVariable("TALLYHAWK_SIM");
        QVERIFY2(!simPath.isEmpty(), "TALLYHAWK_SIM names the simulator tool");
        QProcess sim;
        sim.start(simPath, {QStringLiteral("--silent-after"), QStringLiteral("60")});
        QVERIFY(sim.waitForStarted(5000));
        QVERIFY(sim.waitForReadyRead(5000));
        const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY2(device.startsWith(QStringLiteral("/dev/")), qPrintable(device));

        th::QtClock clock;
        th::QtEventPump pump;
        th::QtSerialPort port(clock, pump);
        port.forceDevice(device);
        th::Settings settings;
        settings.comm.autoPort = false;
        QuietShell shell;
        MonitoringHooks hooks;
        th::CalibrationState calibration;
        th::Link link(port, shell, settings, hooks, calibration);
        hooks.link = &link;
        QVERIFY(link.OpenLoggerPort() != 0);

        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&link] { link.PollLogger(); });
        tick.start(th::SetFrameRate(18));

        QTRY_VERIFY_WITH_TIMEOUT(hooks.lengths.size() >= 50, 15000);
        QCOMPARE(link.state().loggerSerial, 40000);
        QVERIFY(calibration.calLoaded);
        for (int n : hooks.lengths)
            QCOMPARE(n, 180);
        const int perSecond = link.state().framesPerSecond;
        QVERIFY2(perSecond >= 15 && perSecond <= 19, qPrintable(QString::number(perSecond)));

        QTRY_COMPARE_WITH_TIMEOUT(hooks.mode(), th::OperatingMode::Review, 15000);
        QCOMPARE(hooks.lengths.size(), std::size_t{60});
        QVERIFY(!port.isOpen());
        QCOMPARE(link.state().linkIndicator, 0);
        QCOMPARE(shell.texts[1], std::string("     --      "));
        tick.stop();
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(PtyLinkTest)
#include "pty_link_test.moc"
