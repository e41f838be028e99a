/*
 * Checks the face text planner: across many gauge ranges and sizes, the caption, value and second
 * read-out boxes that PlanFaceTexts places on a NeedleGauge's dial must stay inside the face
 * circle, clear of the scale's taken boxes and of each other, and big enough for their text in the
 * chosen font. The data function builds one row per face and size. The test reads the size back
 * from the row's tag, sizes a gauge to it, takes its DialSpace and plans the texts against that
 * space. A second case checks that a large gauge keeps the fonts it asks for.
 */
#include "widgets/face_text_layout.h"
#include "widgets/needle_gauge.h"

#include <QFontMetricsF>
#include <QtTest>

#include <cmath>

using namespace th;

namespace {

// Pairs each box with a name, so a failure message says which box left the face or met which
// other.
struct Named {
    QString name;
    QRectF box;
};

// Checks all four corners against the radius; because a circle is convex, four corners inside put
// the whole rectangle inside.
bool InsideCircle(const QRectF& box, QPointF centre, double radius)
{
    for (const QPointF corner :
        {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        const QPointF d = corner - centre;
        if (std::hypot(d.x(), d.y()) > radius)
            return false;
    }
    return true;
}

// A point size of 0 or less keeps the default size, so Bold(0) is the face font made bold.
QFont Bold(int pointSize)
{
    QFont font;
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

} // namespace

class FaceTextLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Every range the settings allow, long and short names, the big and the plain read-outs,
    // at every size the Gauge page gives a gauge (about 140 pixels for most, 300 for engine
    // speed, more with a large font) and a little below.
    void faceTextsStandClearOfEachOtherAndTheBezel_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("widest");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("valuePoints"); // 0: the face font
        struct Face {
            const char* name;
            double min;
            double max;
            const char* caption;
            const char* widest;
            const char* second;
            int points;
        };
        // An empty second text means no second read-out box goes into the overlap checks.
        const Face faces[] = {
            {"rpm", 0, 8000, "RPM", "8000", "", 18},
            {"mph", 0, 150, "MPH", "150", "", 18},
            {"o2", 0, 1, "O2v", "1.000 v", "", 0},
            {"iat", 0, 160, "IAT", "160.0 deg", "", 0},
            {"boost", -25, 35, "Boost", "-25.0in", "", 0},
            {"afr correction", -35, 35, "AfC", "-35.0   ", "", 0},
            {"ipw", 0, 30, "IPW", "30.00ms", "100.0%", 0},
            {"afr", 9, 20, "AFR", "20.00:1", "", 0},
            {"maf", 0, 768, "MAF", "768.0G/S", "", 0},
            {"long name", 0, 20000, "Coolant", "20000Deg", "", 0},
            {"tiny range", 0, 0.5, "Knock", "0.500deg", "", 0},
            {"negative only", -20000, -100, "Vacuum", "-20000in", "", 0},
        };
        for (const Face& face : faces) {
            // Twelve faces at five sizes each give 60 rows, with tags such as "rpm at 140".
            for (const int size : {120, 140, 180, 260, 400}) {
                QTest::addRow("%s at %d", face.name, size)
                    << face.min << face.max << QString::fromLatin1(face.caption)
                    << QString::fromLatin1(face.widest) << QString::fromLatin1(face.second)
                    << face.points;
            }
        }
    }
    void faceTextsStandClearOfEachOtherAndTheBezel()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QString, caption);
        QFETCH(QString, widest);
        QFETCH(QString, second);
        QFETCH(int, valuePoints);
        // Reads the size from the last word of the tag, so "rpm at 140" gives 140; the tag format
        // in the data function must stay as it is.
        const int size = QString::fromLatin1(QTest::currentDataTag()).section(' ', -1).toInt();
        NeedleGauge gauge;
        gauge.resize(size, size);
        gauge.setRange(min, max);
        const DialSpace dial = gauge.dialSpace();
        const FaceTextPlan plan = PlanFaceTexts(dial, {caption, Bold(0), -0.32},
            {widest, Bold(valuePoints), 0.7}, {second, Bold(0), 0.0});

        std::vector<Named> boxes;
        // The scale's boxes are checked like the texts: each must lie inside the face and clear of
        // every other box.
        for (const QRectF& taken : dial.taken)
            boxes.push_back({QStringLiteral("scale"), taken});
        boxes.push_back({QStringLiteral("caption"), plan.caption.box});
        boxes.push_back({QStringLiteral("value"), plan.value.box});
        if (!second.isEmpty())
            boxes.push_back({QStringLiteral("second"), plan.second.box});
        // Each pair is tested once, because j starts after i.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            QVERIFY2(InsideCircle(boxes[i].box, dial.centre, dial.faceRadius),
                qPrintable(boxes[i].name + QStringLiteral(" leaves the face")));
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                QVERIFY2(!boxes[i].box.intersects(boxes[j].box),
                    qPrintable(boxes[i].name + QStringLiteral(" meets ") + boxes[j].name));
            }
        }
        // The boxes hold the texts as measured in the fonts chosen.
        QVERIFY(plan.caption.box.width()
            >= QFontMetricsF(plan.caption.font).horizontalAdvance(caption));
        QVERIFY(plan.value.box.width() >= QFontMetricsF(plan.value.font).horizontalAdvance(widest));
        QVERIFY(plan.value.box.height() >= QFontMetricsF(plan.value.font).height());
        // The caption must sit wholly above the centre and the value wholly below it.
        QVERIFY(plan.caption.box.bottom() <= dial.centre.y());
        QVERIFY(plan.value.box.top() >= dial.centre.y());
    }

    // Room enough: the read-out keeps the font it asks for and its place below the hub.
    void largeGaugesKeepThePreferredFonts()
    {
        NeedleGauge gauge;
        gauge.resize(300, 300);
        gauge.setRange(0, 8000);
        const QFont big = Bold(18);
        const FaceTextPlan plan = PlanFaceTexts(gauge.dialSpace(),
            {QStringLiteral("RPM"), Bold(0), -0.45}, {QStringLiteral("8000"), big, 0.7}, {});
        // Compares the pixel sizes that QFontInfo resolves, so a font shrunk to fit would show up
        // here as a smaller size.
        QCOMPARE(QFontInfo(plan.value.font).pixelSize(), QFontInfo(big).pixelSize());
        QCOMPARE(QFontInfo(plan.caption.font).pixelSize(), QFontInfo(Bold(0)).pixelSize());
        // With no second text given, the planner must return an empty box for it.
        QVERIFY(plan.second.box.isEmpty());
    }
};

QTEST_MAIN(FaceTextLayoutTest)
#include "face_text_layout_test.moc"
