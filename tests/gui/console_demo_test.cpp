// The whole console on the built-in simulated logger, as a user drives it: F8, the pages, Esc.
#include "app/console_core.h"
#include "ui/app/console_app.h"
#include "ui/app/main_window.h"
#include "ui/codes/trouble_codes_page.h"
#include "ui/dash/data_page_widget.h"
#include "ui/link/link_indicator_panel.h"
#include "ui/link/port_check_window.h"
#include "ui/settings/config_page.h"
#include "widgets/numeric_label.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Saves what the window shows when TALLYHAWK_SCREENSHOTS names a folder, for a person to look at.
void screenshot(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("TALLYHAWK_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(
            folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

constexpr int kCheckedFrames = 10;

// The newest frames in the live ring: whole frames of the simulated logger, newest first, each
// one earlier on the logger's clock than the one after it.
void checkNewestFrames(const th::ConsoleCore& core)
{
    const th::LinkState& link = core.link.state();
    std::uint32_t later = UINT32_MAX;
    for (int back = 0; back < kCheckedFrames; ++back) {
        const std::uint8_t* frame = core.ring.Slot(link.ringIndex - back);
        QCOMPARE(frame[108], std::uint8_t{0x4C});
        QCOMPARE(frame[109], std::uint8_t{0xD5});
        std::uint32_t time = 0;
        for (int i = 5; i < 9; ++i)
            time = (time << 8) | frame[i];
        QVERIFY2(time < later, qPrintable(QString::number(back)));
        later = time;
    }
}

} // namespace

class ConsoleDemoTest : public QObject {
    Q_OBJECT
private slots:
    void monitorsTheDemoLoggerAndReturnsToReview()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("console.INI"));
        {
            th::ConsoleApp console({QString(), ini, true});
            th::MainWindow& window = console.window();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.pages()->currentIndex(), 1); // the Graph page on a first start
            QCOMPARE(window.statusText(1), QStringLiteral("     --      "));

            QTest::keyClick(&window, Qt::Key_F8);
            QTRY_COMPARE_WITH_TIMEOUT(
                window.linkPanel()->indicator(), th::LinkIndicator::Connected, 60000);
            QCOMPARE(window.statusText(0), QStringLiteral("Connect"));
            const QRegularExpression rate(QStringLiteral("^\\d+ Frames/Sec $"));
            QTRY_VERIFY_WITH_TIMEOUT(rate.match(window.statusText(1)).hasMatch()
                    && console.core().link.state().ringFill >= kCheckedFrames,
                60000);
            checkNewestFrames(console.core());
            QCOMPARE(window.statusText(2), QStringLiteral("    Monitoring    "));
            QVERIFY(window.monitorButton()->isChecked());

            th::ConsoleController& controller = console.controller();
            // Only the page in view follows the frames.
            window.pages()->setCurrentIndex(th::MainWindow::DataPage);
            const th::NumericLabel* rpm = controller.dataPage()->field(th::DataField::Rpm);
            QTRY_VERIFY_WITH_TIMEOUT(rpm->valueText().toInt() > 300, 60000);
            QCOMPARE(controller.troubleCodesPage()->row(23), QString());
            screenshot(window, "data_page");
            // The gauges and charts while the frames come, to look at (at any scale factor).
            for (const auto& [page, name] : {std::pair{th::MainWindow::GaugePage, "gauge_page"},
                     std::pair{th::MainWindow::GraphPage, "graph_page"}}) {
                if (qEnvironmentVariableIsEmpty("TALLYHAWK_SCREENSHOTS"))
                    break;
                window.pages()->setCurrentIndex(page);
                QTest::qWait(1500); // a stretch of line on the charts
                screenshot(window, name);
            }
            window.pages()->setCurrentIndex(th::MainWindow::ConfigPage);
            QTest::qWait(300);
            screenshot(window, "config_page");

            QTest::keyClick(&window, Qt::Key_Escape);
            QCOMPARE(window.statusText(1), QStringLiteral("     --      "));
            // The panel is repainted by the next tick.
            QTRY_COMPARE(window.linkPanel()->indicator(), th::LinkIndicator::NotConnected);
            QTRY_VERIFY(window.reviewButton()->isChecked());
            QVERIFY(!console.core().link.portOpen());
            QVERIFY(window.close());
        }
        QFile file(ini);
        QVERIFY2(file.open(QIODevice::ReadOnly), "closing the window writes the settings");
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("[Comm]"));
        QVERIFY(text.contains("R7Serial=40000"));
        QVERIFY(text.contains("Page=3"));
    }

    // The connect's calibration read runs on the ticks, so the window goes on handling events:
    // a 10 ms timer keeps firing while the read runs. A read run behind one blocking call would
    // let it fire at most once. How often it fires beyond that, and the longest gap, follow the
    // machine's load: a loaded machine runs the event loop less often, so only more than once
    // (with a margin) is judged, and the gap is printed.
    void theWindowKeepsHandlingEventsDuringTheConnect()
    {
        QTemporaryDir dir;
        th::ConsoleApp console({QString(), dir.filePath(QStringLiteral("c.INI")), true});
        th::MainWindow& window = console.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const th::Link& link = console.core().link;
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> during;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, &window, [&] {
            if (link.calibrationReading())
                during.push_back(clock.elapsed());
        });
        probe.start(10);
        QTest::keyClick(&window, Qt::Key_F8);
        QTRY_COMPARE_WITH_TIMEOUT(
            window.linkPanel()->indicator(), th::LinkIndicator::Connected, 60000);
        QVERIFY(console.core().calibration.calLoaded);
        QVERIFY2(during.size() >= 3, qPrintable(QString::number(during.size())));
        qint64 longest = 0;
        for (std::size_t i = 1; i < during.size(); ++i)
            longest = std::max(longest, during[i] - during[i - 1]);
        qInfo("%zu timer events during the calibration read, longest gap %lld ms", during.size(),
            static_cast<long long>(longest));
    }

    void analogSelectionRewritesTheCatalogueAndTheFile()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("console.INI"));
        th::ConsoleApp console({QString(), ini, true});
        th::ConfigPage* page = console.controller().configPage();
        QCOMPARE(page->sensorList(3)->count(), 9);
        QCOMPARE(page->sensorList(3)->itemText(8), QStringLiteral("Pressure4"));
        page->sensorList(3)->setCurrentIndex(1);
        emit page->sensorList(3)->activated(1);
        QCOMPARE(console.core().settings.analog.sensorType[3], 1);
        QCOMPARE(console.core().catalogue.Entry(0).tag.View(), std::string_view("EGT4"));
        // Written by the disk's worker, while the window goes on.
        const auto fileHasIt = [&ini] {
            QFile file(ini);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("Analog4=1");
        };
        QTRY_VERIFY(fileHasIt());
    }

    void portCheckAndAFailedMonitorSayWhyWithoutHoldingTheWindow()
    {
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("ttyUSB9"));
        th::ConsoleApp console({device, dir.filePath(QStringLiteral("console.INI")), false});
        console.window().show();
        auto* pages = console.window().findChild<QTabWidget*>();
        pages->setCurrentWidget(console.controller().configPage());
        screenshot(console.window(), "config_page");
        console.controller().configPage()->portCheckButton()->click();
        th::PortCheckWindow* check = console.controller().portCheckWindow();
        QVERIFY(check->isVisible());
        QVERIFY2(!check->isModal(), "the console goes on while the report is open");
        const QString report = check->reportText();
        QVERIFY2(report.contains(QStringLiteral("Port 1  ") + device), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("no such device now")), qPrintable(report));
        screenshot(*check, "port_check");

        console.window().monitorButton()->click();
        QCOMPARE(console.window().statusText(3), device + QStringLiteral(" is not there"));
        check->close();
    }
};

QTEST_MAIN(ConsoleDemoTest)
#include "console_demo_test.moc"
