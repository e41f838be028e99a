/*
 * Checks the main window shell on its own, with no console behind it: its title, the six page tabs
 * down the left side with their captions, and the starting texts of the three status fields. It
 * also checks the mode buttons' captions with the tune button hidden, and the 858 by 596 size. A
 * separate test checks the link panel's text and colour for two indicator states.
 */
#include "ui/app/help_page.h"
#include "ui/app/main_window.h"
#include "ui/link/link_indicator_panel.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using th::MainWindow;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheShellTexts()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Tallyhawk Console"));
        const QStringList captions{QStringLiteral("Gauge"), QStringLiteral("Graph"),
            QStringLiteral("Data"), QStringLiteral(" F3  Config and Download"),
            QStringLiteral("F2 TroubleCodes"), QStringLiteral("F1 Help")};
        QCOMPARE(window.pages()->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(window.pages()->tabText(i), captions[i]);
        QCOMPARE(window.pages()->tabPosition(), QTabWidget::West);
        QCOMPARE(window.statusText(0), QStringLiteral("  --  "));
        QCOMPARE(window.statusText(1), QStringLiteral("0 Frames/Sec"));
        QCOMPARE(window.statusText(2), QStringLiteral("No Log File Loaded"));
        QCOMPARE(window.reviewButton()->text(), QStringLiteral("(ESC) Review"));
        QCOMPARE(window.monitorButton()->text(), QStringLiteral("(F8) Monitor"));
        QCOMPARE(window.recordButton()->text(), QStringLiteral("(Space) Record"));
        QVERIFY(window.tuneButton()->isHidden());
        QCOMPARE(window.exitButton()->text(), QStringLiteral("Exit"));
        // The same size the large-font test expects for the full console at the usual font.
        QCOMPARE(window.size(), QSize(858, 596));
        QVERIFY(window.close());
    }

    // Each state sets text and colour together: Connected gives Connect on green (0, 255, 0), and
    // Recording gives Record on red (255, 0, 0).
    void linkPanelColoursFollowTheIndicator()
    {
        th::LinkIndicatorPanel panel;
        panel.setIndicator(th::LinkIndicator::Connected);
        QCOMPARE(panel.text(), QStringLiteral("Connect"));
        QCOMPARE(panel.colour(), QColor(0, 255, 0));
        panel.setIndicator(th::LinkIndicator::Recording);
        QCOMPARE(panel.text(), QStringLiteral("Record"));
        QCOMPARE(panel.colour(), QColor(255, 0, 0));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
