/*
 * Holds ShapedText to exactly what QPainter::drawText produces in the same bold 11-point font: the
 * width, the height and every pixel drawn in a 160 x 40 white image must match. The data test
 * covers digits, signs, an inner space, a kerning pair and non-ASCII text. Another test runs all
 * the texts twice through one object, so that state kept between texts cannot change the output.
 * The partial repaint test checks that changedSpan gives the pixel span of the changed glyphs, and
 * that repainting only that span reproduces a fresh draw.
 */
#include "widgets/shaped_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <array>
#include <tuple>

using th::ShapedText;

namespace {

QImage Drawn(const std::function<void(QPainter&)>& draw)
{
    // Black on a fixed white 160 x 40 image, so two renderings can be compared pixel for pixel
    // with QImage equality.
    QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    draw(painter);
    return image;
}

QFont ReadOutFont()
{
    QFont font;
    font.setBold(true);
    font.setPointSize(11);
    return font;
}

// Whether shaped, set to text, measures and draws as the text layout does.
void CheckAgainstLayout(ShapedText& shaped, const QString& text)
{
    const QFont font = ReadOutFont();
    shaped.setText(text);
    const QFontMetricsF metrics(font);
    // Exact comparisons with no tolerance: the width must equal horizontalAdvance, and the height
    // must equal ascent plus descent.
    QCOMPARE(shaped.width(), metrics.horizontalAdvance(text));
    QCOMPARE(shaped.height(), metrics.ascent() + metrics.descent());
    // ShapedText takes the top-left corner, while drawText takes a baseline, so the layout side
    // adds the ascent to the y of 6.
    const QImage ours = Drawn([&](QPainter& p) { shaped.draw(p, QPointF(4, 6)); });
    const QImage layout = Drawn([&](QPainter& p) {
        p.setFont(font);
        p.drawText(QPointF(4, 6 + metrics.ascent()), text);
    });
    QCOMPARE(ours, layout);
}

// The order matters: the names in the data function pair with these texts by index.
const QStringList kTexts{QStringLiteral("14.91:1"), QStringLiteral("-3.2in"),
    QStringLiteral("7.5Psi"), QStringLiteral("0.611 v"), QStringLiteral("AV To"),
    QStringLiteral("25°C µs")};

} // namespace

// Read-outs shaped from the font's own tables must look exactly as the text layout draws
// them; text the shortcut cannot place goes through the layout.
class ShapedTextTest : public QObject {
    Q_OBJECT
private slots:
    void drawsAsTheTextLayoutDoes_data()
    {
        QTest::addColumn<QString>("text");
        const char* names[]{
            "ratio", "vacuum", "boost", "space inside", "kerning pair", "not ASCII"};
        for (qsizetype i = 0; i < kTexts.size(); ++i)
            QTest::newRow(names[i]) << kTexts[i];
    }

    void drawsAsTheTextLayoutDoes()
    {
        QFETCH(QString, text);
        ShapedText shaped;
        shaped.setFont(ReadOutFont());
        CheckAgainstLayout(shaped, text);
    }

    // A read-out keeps what it learnt of its font's characters from one text to the next.
    void aReadOutThatChangesDrawsEachTextAsTheLayoutDoes()
    {
        ShapedText shaped;
        shaped.setFont(ReadOutFont());
        for (int pass = 0; pass < 2; ++pass) {
            // An empty text and "VA" are appended to the list. The second pass reuses whatever the
            // object kept from the first pass.
            for (const QString& text : kTexts + QStringList{QStringLiteral("VA"), {}})
                CheckAgainstLayout(shaped, text);
        }
    }

    // A read-out that changes a digit or two in place repaints only their cells: the old line,
    // repainted there, must then show exactly what the new one drawn afresh does.
    void aChangeInPlaceRepaintsOnlyTheChangedCells_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // -1 in first and last means changedSpan must be empty, and the test then stops.
        QTest::addColumn<int>("first"); // the changed glyphs; -1: laid out anew, painted whole
        QTest::addColumn<int>("last");
        const std::array<std::tuple<const char*, const char*, const char*, int, int>, 7> rows{{
            {"last digits", "3500", "3512", 2, 3},
            {"first digit", "14.91:1", "24.91:1", 0, 0},
            {"one in the middle", "12.34", "12.94", 3, 3},
            {"kerned, drawn as text", "7.5Psi", "7.8Psi", -1, -1},
            {"one more digit", "999", "1000", -1, -1},
            {"from nothing", "", "12", -1, -1},
            {"to nothing", "12", "", -1, -1},
        }};
        for (const auto& [name, before, after, first, last] : rows)
            QTest::newRow(name) << QString(before) << QString(after) << first << last;
    }

    void aChangeInPlaceRepaintsOnlyTheChangedCells()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, first);
        QFETCH(int, last);
        const auto widthOf = [](const QString& text) {
            ShapedText shaped;
            shaped.setFont(ReadOutFont());
            shaped.setText(text);
            return shaped.width();
        };
        ShapedText shaped;
        shaped.setFont(ReadOutFont());
        shaped.setText(before);
        const QPointF at(4, 6);
        QImage line = Drawn([&](QPainter& p) { shaped.draw(p, at); });
        shaped.setText(after);
        // Only same-length changes to digits give a span. The kerned text, the extra digit, and
        // either side being empty give none.
        const auto span = shaped.changedSpan();
        QCOMPARE(span.has_value(), first >= 0);
        if (!span)
            return;
        // The span runs from the advance of the characters before first to the advance through
        // last. For example, 3500 to 3512 has first 2 and last 3, so the span runs from the width
        // of "35" to the width of "3512".
        QCOMPARE(span->first, widthOf(after.left(first)));
        QCOMPARE(span->second, widthOf(after.left(last + 1)));
        // The repaint area is widened by 2 pixels on each side for ink past the advances. It is
        // cleared to white under a clip, and draw is asked for that range only.
        constexpr double kInk = 2.0;
        const QRectF repainted(
            at.x() + span->first - kInk, 0, span->second - span->first + 2 * kInk, line.height());
        QPainter painter(&line);
        painter.setClipRect(repainted);
        painter.fillRect(repainted, Qt::white);
        painter.setPen(Qt::black);
        shaped.draw(painter, at, span->first - kInk, span->second + kInk, kInk);
        painter.end();
        // The old image, patched in place, must equal the new text drawn whole.
        QCOMPARE(line, Drawn([&](QPainter& p) {
            p.setPen(Qt::black);
            shaped.draw(p, at);
        }));
    }

    // Going from 8 to 20 points must more than double the width without setting the text again, so
    // setFont reshapes the current text. An empty text then measures 0.
    void aNewFontShapesTheTextAgain()
    {
        QFont small;
        small.setPointSize(8);
        QFont large = small;
        large.setPointSize(20);
        ShapedText shaped;
        shaped.setFont(small);
        shaped.setText(QStringLiteral("6300"));
        const double narrow = shaped.width();
        shaped.setFont(large);
        QVERIFY(shaped.width() > 2 * narrow);
        shaped.setText(QString());
        QCOMPARE(shaped.width(), 0.0);
    }
};

QTEST_MAIN(ShapedTextTest)
#include "shaped_text_test.moc"
