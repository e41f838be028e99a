/*
 * Exercises StripChart through its public calls and by sending it mouse events. The checks cover
 * the two-way mapping between chart units and pixels in plotRect, and clicks and cursor drags
 * reported as chart-unit signals. They also cover disabling the mouse, storing line points, and
 * painting the line, cursor and dimmed ghost where the mapping puts them. Further checks cover
 * repainting after being hidden, values far off the scale, and grid line counts. Most tests share
 * the review layout from SetUpReviewChart. Mouse events are delivered synchronously, so signal
 * spies can be read right after each send.
 */
#include "widgets/strip_chart.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using th::StripChart;

namespace {

// Builds a mouse event at a widget-local point with its matching global position. It is delivered
// with sendEvent, so the handler has run before this returns. Here button is the one that changed
// and buttons are those held afterwards.
void SendMouse(
    QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(
        type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Press(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    // On a press, the pressed button is also the only one held.
    SendMouse(widget, QEvent::MouseButtonPress, at, button, button);
}

// A chart laid out like one of the four on the graph page, in review at view position 1000.
void SetUpReviewChart(StripChart& chart)
{
    // The x range spans 400 units from 1000 to 1400, and y spans 0 to 50. A 12.5 spacing gives
    // three inner grid lines.
    chart.resize(800, 150);
    chart.setXRange(1000, 1400);
    chart.setYRange(0, 50);
    chart.setGridSpacing(12.5);
    chart.setAxisDecimals(1);
}

// Each colour channel may differ by up to the tolerance; alpha is not compared.
bool Near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class StripChartTest : public QObject {
    Q_OBJECT
private slots:
    void mapsChartUnitsToPixelsAndBack_data()
    {
        QTest::addColumn<double>("xLo");
        QTest::addColumn<double>("xHi");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::addColumn<QSize>("size");
        // The rows vary the chart size and both ranges, including a y range below zero and a small
        // narrow chart.
        QTest::newRow("live window") << 0.0 << 400.0 << 0.0 << 8000.0 << QSize(800, 150);
        QTest::newRow("review window") << 1000.0 << 1400.0 << -25.0 << 35.0 << QSize(640, 120);
        QTest::newRow("narrow chart") << 0.0 << 400.0 << 9.0 << 20.0 << QSize(200, 70);
    }
    void mapsChartUnitsToPixelsAndBack()
    {
        QFETCH(double, xLo);
        QFETCH(double, xHi);
        QFETCH(double, bottom);
        QFETCH(double, top);
        QFETCH(QSize, size);
        StripChart chart;
        chart.resize(size);
        chart.setXRange(xLo, xHi);
        chart.setYRange(bottom, top);
        // The plot must fit inside the widget and leave more than 10 pixels on its left.
        const QRect plot = chart.plotRect();
        QVERIFY(chart.rect().contains(plot));
        QVERIFY(plot.left() > 10); // room for the value labels
        // x maps onto left to left + width, one past the QRect's right edge. y maps onto top to
        // bottom, with bottom inclusive.
        QCOMPARE(chart.toPixelX(xLo), double(plot.left()));
        QCOMPARE(chart.toPixelX(xHi), double(plot.left() + plot.width()));
        QCOMPARE(chart.toPixelY(top), double(plot.top()));
        QCOMPARE(chart.toPixelY(bottom), double(plot.bottom()));
        // The tolerance scales with the value. At x = 1400 a round trip may drift by up to 1.4e-6.
        for (const double share : {0.0, 0.123, 0.5, 0.999}) {
            const double x = xLo + share * (xHi - xLo);
            const double y = bottom + share * (top - bottom);
            QVERIFY(std::abs(chart.toChartX(chart.toPixelX(x)) - x) < 1e-9 * (1 + std::abs(x)));
            QVERIFY(std::abs(chart.toChartY(chart.toPixelY(y)) - y) < 1e-9 * (1 + std::abs(y)));
        }
    }

    void reportsClicksInChartUnitsEvenLeftOfThePlot()
    {
        StripChart chart;
        SetUpReviewChart(chart);
        QSignalSpy clicks(&chart, &StripChart::mouseClicked);
        // Truncation to a whole pixel moves the reported x by less than one pixel's worth of
        // units, which is 400 divided by the plot width.
        const int px = static_cast<int>(chart.toPixelX(1100.7));
        const int py = static_cast<int>(chart.toPixelY(25.0));
        Press(&chart, QPoint(px, py), Qt::LeftButton);
        // x = 2 lies left of the plot on this chart; the later check that its value is under 1000
        // depends on that.
        Press(&chart, QPoint(2, py), Qt::RightButton);
        QCOMPARE(clicks.size(), 2);
        // The signal carries the button, then chart x, chart y and the global point.
        QCOMPARE(clicks[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
        const double x = clicks[0][1].toDouble();
        QCOMPARE(x, chart.toChartX(px));
        QVERIFY(std::abs(x - 1100.7) < 400.0 / chart.plotRect().width());
        QVERIFY(std::abs(clicks[0][2].toDouble() - 25.0) < 0.5);
        QCOMPARE(clicks[0][3].toPoint(), chart.mapToGlobal(QPoint(px, py)));
        // Left of the plot: the real value below the range; the owner decides what it selects.
        QCOMPARE(clicks[1][0].value<Qt::MouseButton>(), Qt::RightButton);
        QVERIFY(clicks[1][1].toDouble() < 1000.0);
        QCOMPARE(clicks[1][1].toDouble(), chart.toChartX(2));
    }

    void leftDragMovesTheVisibleCursor()
    {
        StripChart chart;
        SetUpReviewChart(chart);
        QSignalSpy drags(&chart, &StripChart::cursorDragged);
        const int y = chart.plotRect().center().y();
        // Both points sit on the plot's vertical middle, at chart x 1100 and 1250.
        const QPoint from(static_cast<int>(chart.toPixelX(1100)), y);
        const QPoint to(static_cast<int>(chart.toPixelX(1250)), y);

        // Hidden cursor: a drag moves nothing.
        Press(&chart, from, Qt::LeftButton);
        // Press, move with left held, release: a full drag, but the cursor is hidden.
        SendMouse(&chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(&chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(drags.size(), 0);

        // The cursor is shown and placed where the press lands.
        chart.setCursorVisible(true);
        chart.setCursorX(1100);
        Press(&chart, from, Qt::LeftButton);
        SendMouse(&chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(drags.size(), 1);
        // The drag reports the move point's chart x and moves cursorX itself.
        QCOMPARE(drags[0][0].toDouble(), chart.toChartX(to.x()));
        QCOMPARE(chart.cursorX(), chart.toChartX(to.x()));
        // A move with no button held (after the release) is no drag.
        SendMouse(&chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        // Neither this buttonless move nor the right-button drag below may add a drag signal.
        SendMouse(&chart, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        // The right button never drags the cursor.
        Press(&chart, to, Qt::RightButton);
        SendMouse(&chart, QEvent::MouseMove, from, Qt::NoButton, Qt::RightButton);
        QCOMPARE(drags.size(), 1);
    }

    void mouseDisabledIgnoresButtonsAndDrags()
    {
        StripChart chart;
        SetUpReviewChart(chart);
        chart.setCursorVisible(true);
        // Disabled means neither clicks nor drags are reported; enabling again restores clicks.
        chart.setMouseEnabled(false);
        QSignalSpy clicks(&chart, &StripChart::mouseClicked);
        QSignalSpy drags(&chart, &StripChart::cursorDragged);
        const QPoint at = chart.plotRect().center();
        Press(&chart, at, Qt::LeftButton);
        Press(&chart, at, Qt::RightButton);
        SendMouse(&chart, QEvent::MouseMove, at + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(drags.size(), 0);
        chart.setMouseEnabled(true);
        Press(&chart, at, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
    }

    void keepsEveryPointOfTheLine_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("five") << 5;
        // 650 points exceed the 400 of a full ring, yet every point must still be kept and read
        // back in order.
        QTest::newRow("full ring") << 400;
        QTest::newRow("longer than the ring") << 650;
    }
    void keepsEveryPointOfTheLine()
    {
        QFETCH(int, n);
        StripChart chart;
        chart.resize(400, 120);
        std::vector<float> values(static_cast<size_t>(n));
        // Values cycle through 0..36, so each index can be told apart from its neighbours.
        for (int i = 0; i < n; ++i)
            values[static_cast<size_t>(i)] = static_cast<float>(i % 37);
        chart.setLine(values.data(), n, 0);
        QCOMPARE(chart.pointCount(), n);
        for (int i = 0; i < n; ++i)
            QCOMPARE(chart.pointValue(i), values[static_cast<size_t>(i)]);
        // Grabbing paints the chart, so the paint path runs with each count, including zero.
        QVERIFY(!chart.grab().isNull());
        chart.clearLine();
        QCOMPARE(chart.pointCount(), 0);
    }

    void drawsLineAndCursorWhereTheMappingSays()
    {
        StripChart chart;
        SetUpReviewChart(chart);
        const QColor red(255, 0, 0);
        chart.setPenColor(red);
        const std::vector<float> flat(400, 30.0f);
        chart.setLine(flat.data(), 400, 1000);
        chart.setCursorVisible(true);
        chart.setCursorX(1300);
        const QImage image = chart.grab().toImage();
        // The line's row is its pixel y rounded half up; x = 1150 is well inside the line.
        const int lineY = static_cast<int>(std::floor(chart.toPixelY(30.0) + 0.5));
        const int lineX = static_cast<int>(chart.toPixelX(1150));
        // Each channel may be up to 60 off pure red, to allow for smoothing.
        QVERIFY2(Near(image.pixelColor(lineX, lineY), red, 60),
            qPrintable(image.pixelColor(lineX, lineY).name()));
        const int cursorX = static_cast<int>(std::round(chart.toPixelX(1300)));
        // The cursor is sampled 20 pixels below the plot's middle, away from the line at 30. It
        // must have strong red and green and little blue.
        const QColor cursor = image.pixelColor(cursorX, chart.plotRect().center().y() + 20);
        QVERIFY2(cursor.red() > 200 && cursor.green() > 150 && cursor.blue() < 140,
            qPrintable(cursor.name()));
        // Far from the line and the cursor the plot stays dark.
        QVERIFY(image.pixelColor(lineX, chart.plotRect().bottom() - 3).lightness() < 60);
    }

    // A second run under the line: dimmed, and where it has no record (NaN) nothing at all,
    // not a drop to the bottom as the line's own off-scale values make.
    void drawsTheGhostDimmedWithItsGaps()
    {
        StripChart chart;
        SetUpReviewChart(chart);
        const QColor red(255, 0, 0);
        chart.setPenColor(red);
        // The ghost sits at 20 for its first 200 points, chart x 1000 to 1199, and has no record
        // after that.
        std::vector<float> ghost(400, 20.0f);
        std::fill(ghost.begin() + 200, ghost.end(), std::numeric_limits<float>::quiet_NaN());
        chart.setGhostLine(ghost.data(), 400, 1000);
        // Only the first compare cursor is set, at 1100.
        chart.setCompareCursors(1100.0, std::nullopt);
        QCOMPARE(chart.ghostPointCount(), 400);
        const QImage image = chart.grab().toImage();
        const int ghostY = static_cast<int>(std::floor(chart.toPixelY(20.0) + 0.5));
        const QColor drawn = image.pixelColor(static_cast<int>(chart.toPixelX(1150)), ghostY);
        // Dimmed means some red but well short of full, with almost no green.
        QVERIFY2(
            drawn.red() > 60 && drawn.red() < 200 && drawn.green() < 40, qPrintable(drawn.name()));
        // Where the ghost ends: below its level the column stays dark.
        const int gapX = static_cast<int>(chart.toPixelX(1199.6));
        for (int y = ghostY + 4; y < chart.plotRect().bottom() - 1; ++y)
            QVERIFY2(image.pixelColor(gapX, y).red() < 60, qPrintable(QString::number(y)));
        const int aX = static_cast<int>(std::round(chart.toPixelX(1100)));
        // Either of two pixels near the plot's middle on the compare cursor's column must be lit.
        QVERIFY(image.pixelColor(aX, chart.plotRect().center().y() + 2).lightness() > 60
            || image.pixelColor(aX, chart.plotRect().center().y() + 5).lightness() > 60);
        chart.clearGhostLine();
        QCOMPARE(chart.ghostPointCount(), 0);
    }

    // A hidden chart skips working out which rows its line changed: when it shows again, the
    // screen must hold the line it has then.
    void aChartShownAgainShowsTheLineSetWhileHidden()
    {
        QWidget window;
        // The chart is a child, so it can be hidden and shown while its window stays on screen.
        auto* chart = new StripChart(&window);
        SetUpReviewChart(*chart);
        window.resize(chart->size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const std::vector<float> low(400, 10.0f);
        chart->setLine(low.data(), 400, 1000);
        // Lets the first line reach the screen before the chart is hidden.
        QCoreApplication::processEvents();
        chart->hide();
        chart->clearLine(); // as the live charts do before each new line
        std::vector<float> rising(400);
        for (size_t i = 0; i < rising.size(); ++i)
            rising[i] = static_cast<float>(i % 50);
        chart->setLine(rising.data(), 400, 1000);
        chart->show();
        QCoreApplication::processEvents();
        // What the screen holds at the chart's place must equal a fresh render of the chart,
        // converted to the screen grab's format.
        const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
        const QImage whole = chart->grab().toImage().convertToFormat(onScreen.format());
        QCOMPARE(onScreen.copy(chart->geometry()), whole);
    }

    void survivesValuesOffTheScale()
    {
        StripChart chart;
        SetUpReviewChart(chart);
        const float inf = std::numeric_limits<float>::infinity();
        // Huge, infinite and NaN values are all kept, and painting them still completes.
        const std::vector<float> wild{1e30f, -1e30f, inf, -inf, std::nanf(""), 20.0f};
        chart.setLine(wild.data(), static_cast<int>(wild.size()), 1000);
        QCOMPARE(chart.pointCount(), 6);
        QVERIFY(!chart.grab().isNull());
    }

    void gridLinesFollowTheSpacingFromTheBottom_data()
    {
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<int>("lines");
        // 0..50 at 12.5 gives 12.5, 25 and 37.5, so the edges are not counted. -25..35 at 15 gives
        // -10, 5 and 20. 0..10 at 3 gives 3, 6 and 9.
        QTest::newRow("quarters") << 0.0 << 50.0 << 12.5 << 3;
        QTest::newRow("boost quarters") << -25.0 << 35.0 << 15.0 << 3;
        QTest::newRow("uneven") << 0.0 << 10.0 << 3.0 << 3;
        // A zero spacing, 8000 lines in 150 pixels, or a range with no height all give no lines.
        QTest::newRow("off") << 0.0 << 10.0 << 0.0 << 0;
        QTest::newRow("too dense to draw") << 0.0 << 8000.0 << 1.0 << 0;
        QTest::newRow("flat range") << 5.0 << 5.0 << 1.0 << 0;
    }
    void gridLinesFollowTheSpacingFromTheBottom()
    {
        QFETCH(double, bottom);
        QFETCH(double, top);
        QFETCH(double, spacing);
        QFETCH(int, lines);
        StripChart chart;
        chart.resize(800, 150);
        chart.setYRange(bottom, top);
        chart.setGridSpacing(spacing);
        QCOMPARE(chart.gridLineCount(), lines);
        QVERIFY(!chart.grab().isNull());
    }
};

QTEST_MAIN(StripChartTest)
#include "strip_chart_test.moc"
