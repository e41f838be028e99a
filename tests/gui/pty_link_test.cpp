// The console's link over a real pseudo-terminal: the simulator tool on one side, the native
// serial adapter and the polling loop on the other, driven by a real timer.
#include "core/quiet_view.h"

#include "base/calibration_state.h"
#include "link/link.h"
#include "link/posix_serial_port.h"
#include "platform/qt_clock.h"
#include "settings/frame_rate.h"
#include "settings/settings.h"

#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace {

class QuietShell final : public th::Shell {
public:
    void beep() override { }
    void tone(int, int) override { }
    void messageBox(const std::string&, const std::string&) override { }
    void setStatusText(th::StatusPanel panel, const std::string& text) override
    {
        texts[static_cast<int>(panel)] = text;
    }
    void repaintLinkIndicator(th::LinkIndicator) override { }
    void setWindowTitle(const std::string&) override { }
    void debugTrace(const std::string&) override { }
    std::string texts[4];
};

// What the simulator puts in every frame whatever the engine does.
struct FrameMarks {
    int length = 0;
    std::uint8_t counter = 0; // running frame counter
    std::uint32_t timeMs = 0; // the logger's clock
    std::array<std::uint8_t, 2> ident{}; // fixed bytes 108 and 109
};

class MonitoringHooks final : public th::linktest::QuietPollHooks {
public:
    th::OperatingMode mode() const override { return mode_; }
    void handOffFrame(std::uint8_t* frame, int n) override
    {
        FrameMarks marks;
        marks.length = n;
        // Byte 4 holds the frame counter that checkFrames compares between consecutive frames.
        marks.counter = frame[4];
        // Bytes 5 to 8 are read most significant first: bytes 00 00 12 34 give 0x1234, that is
        // 4660 ms.
        for (int i = 5; i < 9; ++i)
            marks.timeMs = (marks.timeMs << 8) | frame[i];
        // The frame must be at least 110 bytes long to read these two bytes; checkFrames also
        // requires exactly 180.
        marks.ident = {frame[108], frame[109]};
        frames.push_back(marks);
    }
    void reviewCommand() override
    {
        // This is the only place the mode changes, so the test below sees Review only once
        // reviewCommand has run.
        mode_ = th::OperatingMode::Review;
        link->ResetForReview();
    }
    // Kept below the simulator's 60 frames, so this many frames can arrive before it goes silent.
    static constexpr std::size_t kEnoughFrames = 50;
    // Must be set before the first poll, since reviewCommand dereferences it.
    th::Link* link = nullptr;
    std::vector<FrameMarks> frames;

private:
    th::OperatingMode mode_ = th::OperatingMode::Monitoring;
};

} // namespace

class PtyLinkTest : public QObject {
    Q_OBJECT

    // Whole frames, each in its place and in the order sent: no shifted, torn or repeated frame.
    static void checkFrames(const std::vector<FrameMarks>& frames)
    {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const FrameMarks& f = frames[i];
            QCOMPARE(f.length, 180);
            QCOMPARE(f.ident[0], std::uint8_t{0x4C});
            QCOMPARE(f.ident[1], std::uint8_t{0xD5});
            if (i == 0)
                continue;
            // The uint8_t cast handles the counter's wraparound: 254 followed by 1 gives 3. A step
            // of up to 3 tolerates two missed counters; a step of 0 would be a repeated frame.
            const auto step = static_cast<std::uint8_t>(f.counter - frames[i - 1].counter);
            QVERIFY2(step >= 1 && step <= 3, qPrintable(QString::number(i)));
            // Strictly later times also reject a frame delivered twice with the same clock.
            QVERIFY(f.timeMs > frames[i - 1].timeMs);
        }
    }

private slots:
    void monitorsTheSimulatorAndFallsBackToReviewWhenItGoesSilent()
    {
        const QString simPath = qEnvironmentVariable("TALLYHAWK_SIM");
        QVERIFY2(!simPath.isEmpty(), "TALLYHAWK_SIM names the simulator tool");
        QProcess sim;
        sim.start(simPath, {QStringLiteral("--silent-after"), QStringLiteral("60")});
        QVERIFY(sim.waitForStarted(30000));
        // The simulator's first stdout line names the pseudo-terminal device it serves.
        QVERIFY(sim.waitForReadyRead(30000));
        const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY2(device.startsWith(QStringLiteral("/dev/")), qPrintable(device));

        th::QtClock clock;
        th::QtEventPump pump;
        th::PosixSerialPort port(clock, pump);
        // Together with autoPort off, this makes the link open this device instead of searching
        // for a port.
        port.forceDevice(device.toStdString());
        th::Settings settings;
        settings.comm.autoPort = false;
        QuietShell shell;
        MonitoringHooks hooks;
        th::CalibrationState calibration;
        th::Link link(port, clock, shell, settings, hooks, calibration);
        hooks.link = &link;
        // The port by its number: opened at once.
        std::optional<th::PortResult> opened;
        link.OpenPortThen([&opened](th::PortResult port) { opened = port; });
        // Checked right after the call, so the callback must have run before OpenPortThen returns.
        QVERIFY(opened == th::PortResult::Open);

        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&link] { link.PollLogger(); });
        // Each timeout polls the logger once. The interval comes from SetFrameRate for 18.
        tick.start(th::SetFrameRate(18));

        // QTRY spins the event loop while waiting, which is what lets the timer fire.
        QTRY_VERIFY_WITH_TIMEOUT(hooks.frames.size() >= MonitoringHooks::kEnoughFrames, 60000);
        // The connect must already have identified the simulator's logger and loaded its
        // calibration.
        QCOMPARE(link.state().loggerSerial, 40000);
        QVERIFY(calibration.calLoaded);

        QTRY_COMPARE_WITH_TIMEOUT(hooks.mode(), th::OperatingMode::Review, 60000);
        // The simulator falls silent after 60 frames; a frame torn by a stall is asked again.
        QVERIFY(hooks.frames.size() >= MonitoringHooks::kEnoughFrames);
        // No more than the 60 frames the simulator sends before it stops.
        QVERIFY(hooks.frames.size() <= 60);
        checkFrames(hooks.frames);
        // After the fallback, the port is closed, the indicator reads not connected and status
        // panel 1 shows dashes.
        QVERIFY(!port.isOpen());
        QCOMPARE(link.state().linkIndicator, th::LinkIndicator::NotConnected);
        QCOMPARE(shell.texts[1], std::string("     --      "));
        tick.stop();
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }
};

QTEST_GUILESS_MAIN(PtyLinkTest)
#include "pty_link_test.moc"
