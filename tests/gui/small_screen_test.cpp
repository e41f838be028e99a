// On a small screen (a 1366 x 768 laptop less a 40-pixel panel: the offscreen screen of this
// test) the main window and the tune window stay within the screen at a system font of
// 14 points, and their content scrolls so that every control can be reached with Tab; at the
// usual font they keep their sizes and nothing scrolls. The usual window on that laptop at 150 %
// scrolls too.
#include "console_rig.h"

#include "ui/app/fitted_scroll_area.h"
#include "ui/tune/tune_controller.h"
#include "ui/tune/tune_window.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>

#include <set>

using namespace th;
using th::guitest::ConsoleRig;

namespace {

struct ScreenRig : ConsoleRig {
    TuneController tune{*core, shell, window, controller};
};

QRect AvailableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool Scrolls(const FittedScrollArea& area)
{
    return area.verticalScrollBar()->maximum() > 0 || area.horizontalScrollBar()->maximum() > 0;
}

// Too tall but not too wide at 14 pt: the window takes the screen's whole height and scrolls
// only up and down.
void CheckFillsTheHeight(const QWidget& window, const FittedScrollArea& area)
{
    QCOMPARE(window.frameGeometry().height(), AvailableArea().height());
    QVERIFY(area.verticalScrollBar()->maximum() > 0);
    QCOMPARE(area.horizontalScrollBar()->maximum(), 0);
}

// Tabs once round the window's controls; each one that takes the focus must then lie wholly in
// the part of the window on show. Returns those that did not, and counts those reached.
QStringList TabRound(QWidget& window, const FittedScrollArea& area, int& reached)
{
    QStringList hidden;
    std::set<QWidget*> seen;
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !seen.insert(focus).second)
            break;
        const QRect shown(area.viewport()->mapTo(&window, QPoint()), area.viewport()->size());
        const QRect place(focus->mapTo(&window, QPoint()), focus->size());
        const QRect wanted = place.width() > shown.width() || place.height() > shown.height()
            ? QRect(place.topLeft(), QSize(1, 1))
            : place;
        if (!shown.contains(wanted))
            hidden << focus->objectName() + QLatin1Char(' ') + focus->accessibleName();
    }
    reached = int(seen.size());
    return hidden;
}

} // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void theUsualFontFitsAsItIs()
    {
        if (QGuiApplication::primaryScreen()->devicePixelRatio() > 1.0)
            QSKIP("on the unscaled screen only");
        QCOMPARE(AvailableArea().size(), QSize(1366, 728));
        ScreenRig rig;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QCOMPARE(rig.window.size(), QSize(858, 596));
        QVERIFY(!Scrolls(*rig.window.scrollArea()));
        TfrmTune& tune = rig.tune.tuneWindow();
        tune.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tune));
        QCOMPARE(tune.size(), QSize(830, 532));
        QVERIFY(!Scrolls(*tune.scrollArea()));
    }

    void aLargeFontScrollsWithinTheScreen()
    {
        if (QGuiApplication::primaryScreen()->devicePixelRatio() > 1.0)
            QSKIP("on the unscaled screen only");
        const QFont usual = QApplication::font();
        const auto restore = qScopeGuard([usual] { QApplication::setFont(usual); });
        QFont large = usual;
        large.setPointSize(14);
        QApplication::setFont(large);
        ScreenRig rig;
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QApplication::processEvents();
        rig.controller.showPage(MainWindow::ConfigPage);
        QApplication::processEvents();
        qInfo("main window at 14 pt: %dx%d", rig.window.width(), rig.window.height());
        QVERIFY(AvailableArea().contains(rig.window.frameGeometry()));
        CheckFillsTheHeight(rig.window, *rig.window.scrollArea());
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        int reached = 0;
        QStringList hidden = TabRound(rig.window, *rig.window.scrollArea(), reached);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
        QVERIFY2(reached >= 20, qPrintable(QString::number(reached)));
        guitest::Screenshot(rig.window, QStringLiteral("small_screen_main_14pt"));

        rig.core->calibration.calLoaded = true;
        TfrmTune& tune = rig.tune.tuneWindow();
        tune.selectPage(TunePage::Parameters);
        tune.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tune));
        tune.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tune));
        qInfo("tune window at 14 pt: %dx%d", tune.width(), tune.height());
        QVERIFY(AvailableArea().contains(tune.frameGeometry()));
        CheckFillsTheHeight(tune, *tune.scrollArea());
        hidden = TabRound(tune, *tune.scrollArea(), reached);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
        QVERIFY2(reached >= 34, qPrintable(QString::number(reached)));
        guitest::Screenshot(tune, QStringLiteral("small_screen_tune_14pt"));
    }

    // The usual window on the same laptop at 150 % (910 x 485 logical pixels): it stays
    // within the screen and scrolls. Run by its own ctest entry with the scale factor set.
    void aScaledScreenScrollsAtTheUsualFont()
    {
        if (QGuiApplication::primaryScreen()->devicePixelRatio() < 1.4)
            QSKIP("runs with QT_SCALE_FACTOR=1.5");
        ScreenRig rig;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QApplication::processEvents();
        rig.controller.showPage(MainWindow::ConfigPage);
        QApplication::processEvents();
        qInfo("main window at 150 %%: %dx%d in %dx%d", rig.window.width(), rig.window.height(),
            AvailableArea().width(), AvailableArea().height());
        QVERIFY(AvailableArea().contains(rig.window.frameGeometry()));
        QVERIFY(Scrolls(*rig.window.scrollArea()));
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        int reached = 0;
        const QStringList hidden = TabRound(rig.window, *rig.window.scrollArea(), reached);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
        QVERIFY2(reached >= 20, qPrintable(QString::number(reached)));
        guitest::Screenshot(rig.window, QStringLiteral("small_screen_main_150pc"));
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
