#include "widgets/shaped_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

using th::ShapedText;

namespace {

QImage Drawn(const std::function<void(QPainter&)>& draw)
{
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
    QCOMPARE(shaped.width(), metrics.horizontalAdvance(text));
    QCOMPARE(shaped.height(), metrics.ascent() + metrics.descent());
    const QImage ours = Drawn([&](QPainter& p) { shaped.draw(p, QPointF(4, 6)); });
    const QImage layout = Drawn([&](QPainter& p) {
        p.setFont(font);
        p.drawText(QPointF(4, 6 + metrics.ascent()), text);
    });
    QCOMPARE(ours, layout);
}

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
            for (const QString& text : kTexts + QStringList{QStringLiteral("VA"), {}})
                CheckAgainstLayout(shaped, text);
        }
    }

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
