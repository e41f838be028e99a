// A recording survives a kill: a console recording from tallyhawk-sim over a real
// pseudo-terminal is killed with SIGKILL after about 20 s; the next start offers the recording
// once, beside the window; saved, it holds every frame the simulator sent up to a second
// before the kill (by the frames' own times), byte for byte as the console prepares frames.
// The console runs in a child process (this program again), with the data, configuration and
// home folders in a scratch folder.
#include "app/console_core.h"
#include "frame/frame_layout.h"
#include "frame/prepare_frame.h"
#include "gui/sim_process.h"
#include "ui/app/console_app.h"
#include "ui/app/main_window.h"
#include "ui/link/link_indicator_panel.h"
#include "ui/logfile/log_file_controller.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

constexpr auto kChildDevice = "TH_JOURNAL_CHILD_DEVICE";
constexpr auto kChildSettings = "TH_JOURNAL_CHILD_INI";
constexpr int kRecordMs = 20000;
constexpr std::uint32_t kLastSecondMs = 1000;
// Hang guards only: a loaded machine under the sanitizers is slow to connect.
constexpr int kConnectMs = 60000;
constexpr int kChildReadyMs = 120000;

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The frames the simulator sent, each as the console prepares it and keeps it in a record.
std::vector<QByteArray> ServedRecords(const QByteArray& served)
{
    std::vector<QByteArray> records;
    for (qsizetype at = 0; at < served.size();) {
        const int n = static_cast<unsigned char>(served[at]);
        if (at + 1 + n > served.size())
            break; // the simulator was writing it
        std::vector<std::uint8_t> frame(255, 0);
        std::copy_n(served.constData() + at + 1, n, frame.begin());
        th::PrepareFrame(frame.data(), n, th::Settings{}.analog.mafRangeIndex);
        records.emplace_back(reinterpret_cast<const char*>(frame.data()), std::min(n, 128));
        at += 1 + n;
    }
    return records;
}

// The logger's clock in a frame record, in ms.
std::uint32_t FrameTimeMs(const QByteArray& record)
{
    return th::ReadU32(
        reinterpret_cast<const std::uint8_t*>(record.constData()), th::frame_byte::kFrameTime);
}

// The last count of frames the child's link said it lost on the line.
std::size_t FramesAbandoned(const QByteArray& said)
{
    std::size_t count = 0;
    for (const QByteArray& line : said.split('\n'))
        if (line.startsWith("abandoned "))
            count = line.mid(10).toULongLong();
    return count;
}

// The console of the child process: monitors, records, and runs until it is killed.
int RunChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    th::ConsoleApp console(
        {qEnvironmentVariable(kChildDevice), qEnvironmentVariable(kChildSettings), false});
    th::MainWindow& window = console.window();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    QTest::keyClick(&window, Qt::Key_F8);
    const QDeadlineTimer deadline(kConnectMs);
    const th::Link& link = console.core().link;
    while (!deadline.hasExpired()
        && (window.linkPanel()->indicator() != th::LinkIndicator::Connected
            || link.state().framesReceived < 20))
        QTest::qWait(20);
    if (deadline.hasExpired())
        return 4;
    window.recordButton()->click();
    std::puts("recording");
    (void)std::fflush(stdout);
    // Frames lost on the line (a starved console asks again) are the link's, not the journal's:
    // the parent is told of each, to tell the two apart.
    QTimer lineWatch;
    const int before = link.state().framesAbandoned;
    int told = 0;
    QObject::connect(&lineWatch, &QTimer::timeout, [&] {
        if (link.state().framesAbandoned - before == told)
            return;
        told = link.state().framesAbandoned - before;
        std::printf("abandoned %d\n", told);
        (void)std::fflush(stdout);
    });
    lineWatch.start(20);
    return QApplication::exec();
}

} // namespace

class JournalKillTest : public QObject {
    Q_OBJECT
private slots:
    void aKilledRecordingIsOfferedAtTheNextStartAndHoldsEveryFrameServed()
    {
        QTemporaryDir scratch;
        const QString served = scratch.filePath(QStringLiteral("served.bin"));
        QProcess sim;
        const QString device = StartSimulator(sim, {QStringLiteral("--served"), served});
        QVERIFY2(!device.isEmpty(), "the simulator tool (TALLYHAWK_SIM) serves a terminal");

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDevice), device);
        env.insert(QString::fromLatin1(kChildSettings), scratch.filePath(QStringLiteral("a.INI")));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel); // its sanitizer reports
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(5000));
        // The output is gathered: the QTRY macros evaluate their condition more than once, and a
        // bare read would drop the marker it had just seen.
        QByteArray said;
        const auto childSettled = [&] {
            said += child.readAllStandardOutput();
            return said.contains("recording") || child.state() != QProcess::Running;
        };
        QTRY_VERIFY_WITH_TIMEOUT(childSettled(), kChildReadyMs);
        QVERIFY2(said.contains("recording"),
            qPrintable(QStringLiteral("the console ended with %1").arg(child.exitCode())));

        QTest::qWait(kRecordMs);
        said += child.readAllStandardOutput();
        // The simulator holds still over the kill, so the served file is exactly what was sent
        // before it.
        const auto simPid = static_cast<pid_t>(sim.processId());
        QCOMPARE(::kill(simPid, SIGSTOP), 0);
        const std::vector<QByteArray> sent = ServedRecords(ReadFile(served));
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        said += child.readAllStandardOutput();
        const std::size_t lostOnTheLine = FramesAbandoned(said);
        sim.terminate();
        QCOMPARE(::kill(simPid, SIGCONT), 0);
        QVERIFY(sim.waitForFinished(30000));
        QVERIFY(!sent.empty());

        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY2(QFile::exists(QDir(data).filePath(QStringLiteral("recording-journal.dat"))),
            qPrintable(data));
        const QString saved = scratch.filePath(QStringLiteral("saved.dat"));
        {
            th::ConsoleApp console({QString(), scratch.filePath(QStringLiteral("b.INI")), true});
            console.controller().logFiles()->setFileChooser(std::make_unique<AnswerWith>(saved));
            console.window().show();
            QVERIFY(QTest::qWaitForWindowExposed(&console.window()));
            console.offerLeftRecording();
            QVERIFY(console.leftRecordingOffer() != nullptr);
            QMessageBox* box = console.leftRecordingOffer()->box();
            QVERIFY(box != nullptr && box->isVisible());
            QVERIFY2(!box->isModal() && QApplication::activeModalWidget() == nullptr,
                "the offer does not stand in the way");
            const QRegularExpression text(
                QStringLiteral("^A recording of (1[89]|2[0-5]) seconds from \\d\\d:\\d\\d was not "
                               "saved\\.$"));
            QVERIFY2(text.match(box->text()).hasMatch(), qPrintable(box->text()));
            QPushButton* saveIt = nullptr;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Save it"))
                    saveIt = qobject_cast<QPushButton*>(button);
            QVERIFY(saveIt != nullptr);
            saveIt->click();
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), 30000);
        }

        const QByteArray log = ReadFile(saved);
        const qsizetype first = 1024 + 8192;
        QVERIFY2(log.size() > first && (log.size() - first) % 128 == 0,
            qPrintable(QString::number(log.size())));
        const auto count = static_cast<std::size_t>((log.size() - first) / 128);
        const QByteArray opening = log.mid(first, 128);
        const auto start = std::find(sent.begin(), sent.end(), opening);
        QVERIFY2(start != sent.end(), "the recording opens with a frame the simulator sent");
        // Every record is a frame sent, in order; a sent frame is missing only where the console
        // told it lost that many on the line.
        auto next = start;
        std::size_t skipped = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const QByteArray record = log.mid(first + static_cast<qsizetype>(i) * 128, 128);
            const auto found = std::find(next, sent.end(), record);
            QVERIFY2(found != sent.end(),
                qPrintable(
                    QStringLiteral("record %1 is no frame sent after the one before").arg(i)));
            skipped += static_cast<std::size_t>(found - next);
            next = found + 1;
        }
        QVERIFY2(skipped <= lostOnTheLine,
            qPrintable(QStringLiteral("%1 frames sent are missing, the line lost %2")
                           .arg(skipped)
                           .arg(lostOnTheLine)));
        QVERIFY(count > 0);
        const std::uint32_t lastKept = FrameTimeMs(*(next - 1));
        const std::uint32_t lastSent = FrameTimeMs(sent.back());
        qInfo("%zu records kept, %zu frames lost on the line, the last kept %u ms before the last "
              "frame sent",
            count, lostOnTheLine, lastSent - std::min(lastSent, lastKept));
        QVERIFY2(lastKept + kLastSecondMs >= lastSent,
            qPrintable(QStringLiteral("the recording ends at %1 ms, the last frame before the kill "
                                      "was sent at %2 ms")
                           .arg(lastKept)
                           .arg(lastSent)));

        // Offered once.
        th::ConsoleApp again({QString(), scratch.filePath(QStringLiteral("b.INI")), true});
        again.offerLeftRecording();
        QVERIFY(again.leftRecordingOffer() == nullptr);
    }

private:
    // The file dialog answered with one path.
    class AnswerWith final : public th::FileChooser {
    public:
        explicit AnswerWith(QString path)
            : path_(std::move(path))
        {
        }
        void choose(QWidget&, const th::FileDialogRequest&, th::FileChosen chosen) override
        {
            chosen(th::FileChoice{path_, 0});
        }

    private:
        QString path_;
    };
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildDevice))
        return RunChild(argc, argv);
    // Both runs of the console keep their data, settings and home in a scratch folder.
    QTemporaryDir home;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"})
        qputenv(name, home.filePath(QString::fromLatin1(name)).toLocal8Bit());
    QApplication app(argc, argv);
    JournalKillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pty_journal_kill_test.moc"
