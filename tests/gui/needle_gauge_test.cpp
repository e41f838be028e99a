/*
 * Checks a dial widget: how points on the face map to scale values and back, how the drawn needle
 * clamps and ignores tiny turns, which tick steps it picks, and how bands, background, a face
 * callback and mouse presses behave. PointAt builds points from the gauge's own centre and face
 * radius, so a point depends on the size set beforehand and not on any fixed layout.
 * LargestDifference compares grabbed images channel by channel, and SendMouse delivers synthetic
 * mouse events straight to the widget. Each slot builds and sizes its own gauge, so no state
 * passes between slots.
 */
#include "widgets/needle_gauge.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using th::NeedleGauge;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A point at `degrees` (counter-clockwise from 3 o'clock) and `share` of the face radius.
QPointF PointAt(const NeedleGauge& gauge, double degrees, double share)
{
    // Converts degrees to radians for std::cos and std::sin.
    const double a = degrees * kPi / 180.0;
    const double r = gauge.faceRadius() * share;
    // The y offset is negated because widget y grows downward while these angles turn
    // counter-clockwise, so 90 degrees at r = 50 gives centre + (0, -50), straight above the hub.
    return gauge.centre() + QPointF(std::cos(a) * r, -std::sin(a) * r);
}

// The largest difference of any colour channel between two images of one size.
int LargestDifference(const QImage& a, const QImage& b)
{
    // Only a's size is walked, so b must be at least as large; alpha is ignored, and 0 means the
    // two images match in every RGB channel.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max({largest, std::abs(p.red() - q.red()),
                std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
        }
    }
    return largest;
}

void SendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
    Qt::MouseButtons buttons)
{
    // The global position comes from the widget's own mapping so that both coordinates agree, and
    // sendEvent delivers synchronously, so any signal has fired before this returns.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class NeedleGaugeTest : public QObject {
    Q_OBJECT
private slots:
    // The scale starts at 225 degrees (lower left) and sweeps 270 degrees clockwise over the top
    // to -45. For example, 180 degrees is 45 past the start, which is 45/270 = 1/6 of 8000. For
    // boost, 0 degrees is 225/270 of the 60 span, which is 50 above -25, giving 25. The gap rows
    // show that a point in the bottom gap reads as the nearer end: 250 lies 25 past the start and
    // gives min, while 290 lies 25 short of 315 and gives max.
    void valueUnderAPointFollowsItsAngle_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("expected");
        QTest::newRow("rpm start, lower left") << 0.0 << 8000.0 << 225.0 << 0.0;
        QTest::newRow("rpm end, lower right") << 0.0 << 8000.0 << -45.0 << 8000.0;
        QTest::newRow("rpm middle, top") << 0.0 << 8000.0 << 90.0 << 4000.0;
        QTest::newRow("rpm left") << 0.0 << 8000.0 << 180.0 << 8000.0 / 6;
        QTest::newRow("boost middle") << -25.0 << 35.0 << 90.0 << 5.0;
        QTest::newRow("boost right") << -25.0 << 35.0 << 0.0 << 25.0;
        QTest::newRow("gap near the start") << 0.0 << 25.0 << 250.0 << 0.0;
        QTest::newRow("gap near the end") << 0.0 << 25.0 << 290.0 << 25.0;
    }
    void valueUnderAPointFollowsItsAngle()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, degrees);
        QFETCH(double, expected);
        NeedleGauge gauge;
        gauge.resize(200, 200);
        gauge.setRange(min, max);
        // Both a short and a long radius must give the same value, so the value depends only on
        // the angle.
        for (const double share : {0.3, 0.9}) {
            const double v = gauge.valueAt(PointAt(gauge, degrees, share));
            // The tolerance scales with the span, so an 8000-wide scale and a 25-wide scale are
            // held to the same relative accuracy.
            QVERIFY2(std::abs(v - expected) < 1e-6 * (max - min), qPrintable(QString::number(v)));
        }
        // The reverse check is skipped in the gap because a gap point maps to an end whose angle
        // differs; angleOf(0) is 225, not 250. Comparing degrees directly also requires angleOf to
        // return values from -45 to 225, never 315.
        const bool inGap = degrees > 225.0 && degrees < 315.0;
        if (!inGap)
            QVERIFY(std::abs(gauge.angleOf(expected) - degrees) < 1e-9);
    }

    // value() keeps what was set even outside the range, but the needle is drawn clamped: 40 draws
    // exactly as 25 does, and -3 exactly as 0 does.
    void needleStopsAtTheEndsOfTheRange()
    {
        NeedleGauge gauge;
        gauge.resize(160, 160);
        gauge.setRange(0, 25);
        gauge.setValue(25);
        const QImage atMax = gauge.grab().toImage();
        gauge.setValue(40);
        QCOMPARE(gauge.value(), 40.0);
        QCOMPARE(gauge.grab().toImage(), atMax);
        gauge.setValue(0);
        const QImage atMin = gauge.grab().toImage();
        gauge.setValue(-3);
        QCOMPARE(gauge.grab().toImage(), atMin);
        // Without this check, the two comparisons above would also pass for a gauge that never
        // moved its needle.
        QVERIFY(atMin != atMax);
    }

    // Half a pixel at the tip of a 160-pixel gauge's needle is about 0.45 degrees, or 0.04 of
    // a 0-25 scale: a smaller turn keeps the needle where it is drawn.
    void needleStaysForATurnNobodyCouldSee()
    {
        NeedleGauge gauge;
        gauge.resize(160, 160);
        gauge.setRange(0, 25);
        gauge.setValue(10);
        const QImage at10 = gauge.grab().toImage();
        // 10.02 is 0.02 away, under the 0.04 a half-pixel step represents, so the image must not
        // change.
        gauge.setValue(10.02);
        QCOMPARE(gauge.value(), 10.02);
        QCOMPARE(gauge.grab().toImage(), at10);
        // 10.03 is still only 0.03 from the drawn 10, which is under 0.04, so no redraw happens
        // even though the changes add up.
        gauge.setValue(10.03); // still measured from where the needle is drawn
        QCOMPARE(gauge.grab().toImage(), at10);
        // 10.1 is 0.1 from the drawn 10, well past 0.04, so the needle must move.
        gauge.setValue(10.1);
        QVERIFY(gauge.grab().toImage() != at10);
    }

    // The expected steps put between five and nine major ticks on each span. For example, boost
    // spans 60, and a step of 10 gives six; coolant spans 225, and a step of 25 gives nine.
    void choosesReadableTickSteps_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::newRow("rpm") << 0.0 << 8000.0 << 1000.0;
        QTest::newRow("o2 volts") << 0.0 << 1.0 << 0.2;
        QTest::newRow("knock") << 0.0 << 25.0 << 5.0;
        QTest::newRow("boost") << -25.0 << 35.0 << 10.0;
        QTest::newRow("speed") << 0.0 << 150.0 << 25.0;
        QTest::newRow("afr") << 9.0 << 20.0 << 2.0;
        QTest::newRow("coolant") << 25.0 << 250.0 << 25.0;
        QTest::newRow("tps") << 0.0 << 5.0 << 1.0;
    }
    // The gauge is never sized here, so the tick step depends only on the range.
    void choosesReadableTickSteps()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        NeedleGauge gauge;
        gauge.setRange(min, max);
        QVERIFY2(std::abs(gauge.majorStep() - step) < 1e-9,
            qPrintable(QString::number(gauge.majorStep())));
        // Each major step must be split into at least four minor divisions.
        QVERIFY(gauge.minorDivisions() >= 4);
    }

    void bandsColourTheirPartOfTheScale()
    {
        NeedleGauge gauge;
        gauge.resize(200, 200);
        gauge.setRange(0, 8000);
        gauge.setValue(0);
        gauge.setBands({{5500, 6000, QColor(255, 128, 0)}, {6000, 8000, Qt::red}});
        // Bands are stored as given, in order, and compared field by field with operator==.
        QCOMPARE(gauge.bands().size(), size_t(2));
        QCOMPARE(gauge.bands()[0], (NeedleGauge::Band{5500, 6000, QColor(255, 128, 0)}));
        // Sample between two minor ticks, in the band's ring.
        const auto colourAt = [&gauge](double value) {
            const QImage image = gauge.grab().toImage();
            // A radius of 0.86 of the face lands in the ring where bands are painted; grabbing
            // anew on each call picks up the latest setBands.
            const QPointF p = PointAt(gauge, gauge.angleOf(value), 0.86);
            return image.pixelColor(p.toPoint());
        };
        QCOMPARE(colourAt(5700), QColor(255, 128, 0));
        QCOMPARE(colourAt(7100), QColor(255, 0, 0));
        // 2100 lies below both bands, so the ring there must not take a band colour.
        QVERIFY(colourAt(2100) != QColor(255, 0, 0));
        gauge.setBands({});
        QVERIFY(gauge.bands().empty());
        // After the bands are cleared, the former red region must be repainted without them.
        QVERIFY(colourAt(7100) != QColor(255, 0, 0));
    }

    // Bands that change redraw only the part of the dial whose drawing changes: each step must
    // look as a new gauge with those bands would. Qt draws an arc as curves that begin at its
    // start, so where a band's start moved, the edges of the rest of it come out a few shades
    // apart from a new drawing; a part left unpainted would be a whole colour apart.
    void changedBandsLookAsIfDrawnAfresh()
    {
        // This is the per-channel tolerance for the arc-edge shading described above.
        constexpr int kEdgeShades = 48;
        using Bands = std::vector<NeedleGauge::Band>;
        const QColor orange(255, 128, 0);
        // The steps are applied in turn to one gauge, so each one repaints from the previous
        // step's bands. The first band lies wholly above the 0-25 scale and must draw nothing; the
        // 16.9004 step moves less than one drawn pixel.
        const std::vector<std::pair<const char*, Bands>> steps{
            {"off the scale", {{30, 40, Qt::red}}},
            {"comes on", {{17.2, 25, Qt::red}}},
            {"moves down", {{16.9, 25, Qt::red}}},
            {"moves less than a drawing shows", {{16.9004, 25, Qt::red}}},
            {"jumps up", {{21, 25, Qt::red}}},
            {"its top end moves", {{21, 23.5, Qt::red}}},
            {"changes colour", {{21, 25, orange}}},
            {"two overlapping", {{5, 8, Qt::red}, {7, 12, Qt::blue}}},
            {"the lower grows under the upper", {{5, 9.5, Qt::red}, {7, 12, Qt::blue}}},
            {"the upper leaves", {{5, 9.5, Qt::red}}},
            {"none", {}},
        };
        // Both gauges are set up identically, so the only remaining difference is how their bands
        // came to be.
        const auto newGauge = [](NeedleGauge& gauge) {
            gauge.resize(240, 240);
            gauge.setRange(0, 25);
            gauge.setValue(3);
        };
        NeedleGauge gauge;
        newGauge(gauge);
        gauge.show(); // a hidden widget is laid out afresh for every grab
        // Grabbing only after the window is exposed ensures the shown gauge's grabs reflect its
        // incremental repaints rather than a first full paint.
        QVERIFY(QTest::qWaitForWindowExposed(&gauge));
        for (const auto& [name, bands] : steps) {
            gauge.setBands(bands);
            // A gauge that is never shown is laid out afresh on every grab, which makes it the
            // reference for how these bands should look.
            NeedleGauge fresh;
            newGauge(fresh);
            fresh.setBands(bands);
            QVERIFY2(
                LargestDifference(gauge.grab().toImage(), fresh.grab().toImage()) <= kEdgeShades,
                name);
        }
    }

    void backgroundColourFillsTheFace()
    {
        NeedleGauge gauge;
        gauge.resize(200, 200);
        gauge.setBackgroundColor(Qt::red);
        const QImage image = gauge.grab().toImage();
        // Below the hub, in the gap of the scale: the face itself.
        const QColor face = image.pixelColor(gauge.centre().toPoint() + QPoint(0, 40));
        QVERIFY2(
            face.red() > 200 && face.green() < 60 && face.blue() < 60, qPrintable(face.name()));
    }

    void faceCallbackDrawsOverTheGaugeWithCentreAndRadius()
    {
        NeedleGauge gauge;
        gauge.resize(220, 180);
        int calls = 0;
        QPointF centre;
        double radius = 0;
        gauge.setFaceCallback([&](QPainter& painter, QPointF c, double r, const QRegion&) {
            ++calls;
            centre = c;
            radius = r;
            // Draws an 8 by 8 square centred horizontally at 0.7 of the radius below the centre;
            // anything drawn after the gauge itself must stay visible.
            painter.fillRect(QRectF(c.x() - 4, c.y() + 0.7 * r, 8, 8), Qt::blue);
        });
        const QImage image = gauge.grab().toImage();
        // One grab paints once, so the callback runs exactly once.
        QCOMPARE(calls, 1);
        // The centre of a 220 by 180 widget is (110, 90).
        QCOMPARE(centre, QPointF(110, 90));
        QCOMPARE(radius, gauge.faceRadius());
        QVERIFY(radius > 70 && radius < 90); // square dial inside the short side
        // Samples 4 pixels into the square on both axes: x 110 is 4 right of its left edge at 106.
        const QPoint mark(110, static_cast<int>(90 + 0.7 * radius) + 4);
        QCOMPARE(image.pixelColor(mark), QColor(Qt::blue));
    }

    void reportsTheValueUnderThePointerWhileAButtonIsHeld()
    {
        NeedleGauge gauge;
        gauge.resize(200, 200);
        gauge.setRange(0, 25);
        QSignalSpy presses(&gauge, &NeedleGauge::pressed);
        QSignalSpy moves(&gauge, &NeedleGauge::movedInMeter);
        QSignalSpy releases(&gauge, &NeedleGauge::released);
        // Both points lie at half the radius, inside the dial.
        const QPointF top = PointAt(gauge, 90, 0.5);
        const QPointF right = PointAt(gauge, 0, 0.5);
        SendMouse(&gauge, QEvent::MouseButtonPress, top, Qt::RightButton, Qt::RightButton);
        SendMouse(&gauge, QEvent::MouseMove, right, Qt::NoButton, Qt::RightButton);
        // The corner (1, 1) is outside the dial, so this move must not emit movedInMeter.
        SendMouse(&gauge, QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::RightButton);
        SendMouse(&gauge, QEvent::MouseButtonRelease, right, Qt::RightButton, Qt::NoButton);
        // This move comes after the release with no button held, so it must not be reported.
        SendMouse(&gauge, QEvent::MouseMove, top, Qt::NoButton, Qt::NoButton);
        QCOMPARE(presses.size(), 1);
        QCOMPARE(presses[0][0].value<Qt::MouseButton>(), Qt::RightButton);
        // The press at the top reads the middle of the 0-25 scale, 12.5.
        QVERIFY(std::abs(presses[0][1].toDouble() - 12.5) < 1e-9);
        // The corner lies outside the dial, and moves without a button are not reported.
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves[0][0].value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::RightButton));
        // 0 degrees is 225 of the 270 degrees of sweep, so the right-hand point reads 25 × 225 /
        // 270, about 20.83.
        QVERIFY(std::abs(moves[0][1].toDouble() - 25.0 * 225 / 270) < 1e-9);
        QCOMPARE(releases.size(), 1);
        QCOMPARE(releases[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    }
};

QTEST_MAIN(NeedleGaugeTest)
#include "needle_gauge_test.moc"
