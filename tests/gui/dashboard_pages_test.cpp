// The Graph and Gauge pages and the keys over the whole core on the in-process simulated
// logger with virtual time, so every tick and frame is the test's own.
#include "console_rig.h"

#include "app/console_core.h"
#include "command/key_table.h"
#include "dash/dashboard.h"
#include "platform/tone_player.h"
#include "sim/sim_serial_port.h"
#include "sim/virtual_clock.h"
#include "ui/app/console_controller.h"
#include "ui/app/main_window.h"
#include "ui/app/qt_shell.h"
#include "ui/dash/gauge_page.h"
#include "ui/record/graph_page.h"
#include "ui/settings/config_page.h"
#include "widgets/needle_gauge.h"
#include "widgets/numeric_input.h"
#include "widgets/numeric_label.h"
#include "widgets/strip_chart.h"

#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

struct Rig : th::guitest::ConsoleRig {
    // A log of n records in review, each record's time its index in ms.
    void reviewLog(std::uint32_t n)
    {
        for (std::uint32_t i = 0; i < n; ++i) {
            auto record = core->store.Record(i);
            record[5] = static_cast<std::uint8_t>(i >> 24);
            record[6] = static_cast<std::uint8_t>(i >> 16);
            record[7] = static_cast<std::uint8_t>(i >> 8);
            record[8] = static_cast<std::uint8_t>(i);
        }
        core->store.SetRecordCount(n);
        core->recorder.SetStatus(th::StatusState::Recorded);
        core->session.ReviewCommand();
    }
    th::StripChart* chart(int c) const { return controller.graphPage()->chart(c); }
};

} // namespace

class DashboardPagesTest : public QObject {
    Q_OBJECT
private slots:
    void clickInAChartMovesEveryCursorAndShowsThatFrame()
    {
        Rig rig;
        rig.reviewLog(3000);
        QScrollBar* bar = rig.controller.graphPage()->scrollBar();
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->maximum(), 2600);
        bar->setValue(1000);
        QCOMPARE(rig.chart(0)->xLow(), 1000.0);

        emit rig.chart(2)->mouseClicked(Qt::LeftButton, 1100.7, 0.0, QPoint());
        rig.tick();
        for (int c = 0; c < 4; ++c) {
            QVERIFY(rig.chart(c)->cursorVisible());
            QCOMPARE(rig.chart(c)->cursorX(), 1100.7);
        }
        QCOMPARE(rig.window.statusText(3), QStringLiteral(" Review Frame# 1100 of 3000"));
        QCOMPARE(rig.window.statusText(1), QStringLiteral("1.100 Sec"));

        emit rig.chart(0)->mouseClicked(Qt::LeftButton, 900.0, 0.0, QPoint());
        rig.tick();
        // Left of the plot: the view position's frame.
        QCOMPARE(rig.window.statusText(3), QStringLiteral(" Review Frame# 1000 of 3000"));
    }

    void channelMenuChangesTheChartAtTheNextIdle()
    {
        Rig rig;
        (void)rig.core->chartController.ChartMenu(3); // opened on chart 4
        rig.core->chartController.ChartMenuClick(19);
        rig.core->session.IdleUpdate(); // what the idle notification runs
        th::StripChart* chart = rig.chart(3);
        QCOMPARE(chart->caption(), QStringLiteral("Spark Advance"));
        QCOMPARE(chart->yBottom(), 0.0);
        QCOMPARE(chart->yTop(), 50.0);
        QCOMPARE(chart->axisDecimals(), 1);
    }

    void liveChartsFollowTheRingWhileMonitoring()
    {
        Rig rig;
        rig.startMonitoring();
        rig.tick(40);
        rig.core->session.IdleUpdate();
        const int frames = rig.core->link.state().ringFill;
        QVERIFY(frames > 20);
        QCOMPARE(rig.chart(0)->pointCount(), frames);
        QVERIFY(!rig.chart(0)->cursorVisible());
    }

    // Gauges and charts repaint only where needles, texts and lines moved; what is on screen
    // after a frame must be what a whole new paint of each gives.
    void pagesRepaintedInPartsMatchAWholePaint_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("Gauge") << th::page::kGauge;
        QTest::newRow("Graph") << th::page::kGraph;
    }

    void pagesRepaintedInPartsMatchAWholePaint()
    {
        QFETCH(int, page);
        Rig rig;
        rig.controller.showPage(page);
        rig.startMonitoring();
        QList<QWidget*> parts;
        for (int n = 1; n <= th::kGaugeCount; ++n)
            parts.append(rig.controller.gaugePage()->gauge(n));
        for (int c = 0; c < 4; ++c)
            parts.append(rig.chart(c));
        QScreen* screen = rig.window.screen();
        for (int frame = 0; frame < 120; ++frame) {
            rig.tick();
            rig.core->session.IdleUpdate();
            QCoreApplication::processEvents();
            if (frame % 10 != 9)
                continue;
            const QImage window = screen->grabWindow(rig.window.winId()).toImage();
            for (QWidget* part : parts) {
                if (!part->isVisible())
                    continue;
                const QRect onScreen(part->mapTo(&rig.window, QPoint()), part->size());
                const QImage whole = part->grab().toImage().convertToFormat(window.format());
                QVERIFY2(window.copy(onScreen) == whole,
                    qPrintable(
                        QStringLiteral("%1 after frame %2").arg(part->objectName()).arg(frame)));
            }
        }
        QVERIFY(rig.core->link.state().framesReceived > 100);
    }

    void rightDragsSetTheKnockLevelAndTheRedLine()
    {
        Rig rig;
        th::GaugePage* page = rig.controller.gaugePage();
        emit page->gauge(4)->movedInMeter(Qt::RightButton, 30.7);
        QCOMPARE(rig.core->settings.knockWarningThreshold, 24.0f);
        emit page->gauge(4)->movedInMeter(Qt::RightButton, 3.74);
        QCOMPARE(rig.core->settings.knockWarningThreshold, 3.5f);
        QCOMPARE(page->gauge(4)->bands().front().start, 3.5);

        emit page->gauge(1)->pressed(Qt::RightButton, 3000.0);
        emit page->gauge(1)->movedInMeter(Qt::RightButton, 5432.0);
        QCOMPARE(rig.core->settings.rpmWarningThreshold, 5500.0f);
        QVERIFY(!page->redLineLabel()->isHidden());
        QCOMPARE(page->redLineLabel()->text(), QStringLiteral("RedLine = 5500"));
        emit page->gauge(1)->released(Qt::RightButton);
        QVERIFY(page->redLineLabel()->isHidden());
    }

    void keysActOnTheirPages()
    {
        Rig rig;
        QTabWidget* pages = rig.window.pages();
        pages->setCurrentIndex(4);
        QTest::keyClick(&rig.window, Qt::Key_F4);
        QCOMPARE(pages->currentIndex(), 0); // F4 from page 4: the display page last chosen
        QTest::keyClick(&rig.window, Qt::Key_F4);
        QCOMPARE(pages->currentIndex(), 1);
        QTest::keyClick(&rig.window, Qt::Key_F1);
        QCOMPARE(pages->currentIndex(), 5);
        QTest::keyClick(&rig.window, Qt::Key_F3);
        QCOMPARE(pages->currentIndex(), 3);
    }

    // "CS%" and its box are there only when a gear ratio is set: hidden with the three at 0
    // (the defaults), shown as soon as any one is set, hidden again when all are 0.
    void slipFieldFollowsTheGearRatios()
    {
        Rig rig;
        rig.window.pages()->setCurrentIndex(th::MainWindow::GraphPage);
        rig.core->session.IdleUpdate(); // the charts and read-outs set up
        auto* slip = rig.window.findChild<th::NumericLabel*>(QStringLiteral("NumLabG2A"));
        QVERIFY(slip != nullptr);
        QVERIFY(!slip->isVisible());
        // For looking at the page: TALLYHAWK_SCREENSHOT_DIR=/tmp
        const QString shots = qEnvironmentVariable("TALLYHAWK_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            rig.window.grab().save(shots + QStringLiteral("/graph_page_defaults.png"));
        th::Settings& settings = rig.core->settings;
        for (float* ratio :
            {&settings.ratioLowGear, &settings.ratioMidGear, &settings.ratioHighGear}) {
            *ratio = 2.5f;
            rig.core->session.AnalogSetup(); // what taking the analog window's values runs
            QVERIFY(slip->isVisible());
            *ratio = 0.0f;
            rig.core->session.AnalogSetup();
            QVERIFY(!slip->isVisible());
        }
    }

    // The port box steps past 256 to the change handler's wrap: it shows 1, and port 1 is
    // what the settings write.
    void portBoxWrapsFromTheLastPortToTheFirst()
    {
        Rig rig;
        QSpinBox* box = rig.controller.configPage()->portBox();
        box->setValue(256);
        QCOMPARE(rig.core->settings.comm.port, 255);
        box->stepUp();
        QCOMPARE(box->value(), 1);
        QCOMPARE(rig.core->settings.comm.port, 0);
        QVERIFY(rig.core->commands.Shutdown());
        QFile ini(rig.dir.filePath(QStringLiteral("console.INI")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("\nPort=0\n"));
    }

    void keypadDigitsArriveAsDigitsInANumericInput()
    {
        Rig rig;
        rig.window.pages()->setCurrentIndex(3);
        auto* input = rig.window.findChild<th::NumericInput*>(QStringLiteral("numRecordTime"));
        QVERIFY(input != nullptr);
        input->setFocus();
        input->selectAll();
        QTest::keyClick(input, Qt::Key_7, Qt::KeypadModifier);
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->value(), 7.0);
        QCOMPARE(rig.core->settings.triggers.minRecordingSec, 7.0f);
    }
};

QTEST_MAIN(DashboardPagesTest)
#include "dashboard_pages_test.moc"
