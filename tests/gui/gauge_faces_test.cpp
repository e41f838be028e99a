// The Gauge page's faces as the page lays them out, and how they read under a dark theme.
#include "console_rig.h"

#include "ui/dash/data_page_widget.h"
#include "ui/dash/gauge_page.h"
#include "widgets/ink.h"
#include "widgets/needle_gauge.h"
#include "widgets/value_box.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <map>

using namespace th;
using th::guitest::ConsoleRig;

namespace {

// A fixed dark palette: the background roles are dark and the text roles light, for example Text
// at 230 on Base at 30.
QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(53, 53, 56));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Light, QColor(80, 80, 84));
    dark.setColor(QPalette::Midlight, QColor(66, 66, 70));
    dark.setColor(QPalette::Mid, QColor(40, 40, 42));
    dark.setColor(QPalette::Dark, QColor(25, 25, 26));
    dark.setColor(QPalette::Shadow, QColor(0, 0, 0));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return dark;
}

// The dark Fusion look for as long as it lives; the light one after.
struct DarkTheme {
    // Members are initialised before the constructor body runs, so the light palette and style
    // name are saved before the dark ones replace them.
    QPalette before = QApplication::palette();
    QString style = QApplication::style()->name();
    DarkTheme()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
        QApplication::processEvents(); // widgets learn of it from posted events
    }
    ~DarkTheme()
    {
        // Recreates the saved style by its name, then puts back the saved palette.
        QApplication::setStyle(QStyleFactory::create(style));
        QApplication::setPalette(before);
        QApplication::processEvents();
    }
};

// The text's contrast in a box of a grab: the commonest colour is the background, the pixel
// that differs most from it the ink.
double TextContrast(const QImage& image, const QRect& box)
{
    // Counts each colour in the box, clipped to the image so that a box running past the edge
    // reads no pixels outside it.
    std::map<QRgb, int> counts;
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // On a tie, the first colour in map order keeps the place, since only a strictly greater count
    // replaces it.
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            background = colour;
        }
    }
    // The background is compared with itself as well; the result is the highest ratio any colour
    // in the box reaches, and never less than 1.0.
    double best = 1.0;
    for (const auto& [colour, count] : counts)
        best = std::max(best, ContrastRatio(QColor(colour), QColor(background)));
    return best;
}

QImage GrabOf(QWidget& widget)
{
    // Converted to RGB32 so that every pixel is an opaque value that can be counted against the
    // others.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class GaugeFacesTest : public QObject {
    Q_OBJECT
private slots:
    // The default settings at the window's own size: no face text meets another, a scale
    // number, the hub, the ticks or the bezel.
    void defaultFacesStandClear()
    {
        ConsoleRig rig;
        rig.window.pages()->setCurrentIndex(MainWindow::GaugePage);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        GaugePage* page = rig.controller.gaugePage();
        for (int n = 1; n <= kGaugeCount; ++n) {
            const NeedleGauge* gauge = page->gauge(n);
            const DialSpace dial = gauge->dialSpace();
            // Starts from the dial's taken areas and adds each text once it has been checked, so
            // every later text must also clear the earlier ones.
            std::vector<QRectF> boxes = dial.taken;
            const std::vector<QRectF> texts = page->faceTextBoxes(n);
            QVERIFY(texts.size() >= 2);
            for (const QRectF& text : texts) {
                for (const QRectF& other : boxes)
                    QVERIFY2(!text.intersects(other), qPrintable(gauge->objectName()));
                for (const QPointF corner :
                    {text.topLeft(), text.topRight(), text.bottomLeft(), text.bottomRight()}) {
                    const QPointF d = corner - dial.centre;
                    QVERIFY2(std::hypot(d.x(), d.y()) < dial.faceRadius,
                        qPrintable(gauge->objectName()));
                }
                boxes.push_back(text);
            }
        }
        guitest::Screenshot(rig.window, QStringLiteral("gauge_page"));
    }

    // A dark theme turns the face texts light, and every text on the Gauge and Data pages
    // keeps a contrast of 4.5:1 against what lies behind it.
    void darkThemeKeepsTheTextsReadable()
    {
        ConsoleRig rig;
        rig.window.pages()->setCurrentIndex(MainWindow::GaugePage);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        GaugePage* page = rig.controller.gaugePage();
        NeedleGauge* spark = page->gauge(5);
        // Measures gauge 5's last face text under the light theme first, as a baseline before the
        // theme changes.
        const QRect caption = page->faceTextBoxes(5).back().toAlignedRect();
        const QColor lightInk = spark->ink();
        QVERIFY(TextContrast(GrabOf(*spark), caption) >= 4.5);
        {
            DarkTheme dark;
            // The ink must change with the dark palette and become light, with a lightness above
            // 200 on Qt's 0 to 255 scale.
            QVERIFY(spark->ink() != lightInk);
            QVERIFY(spark->ink().lightness() > 200);
            for (int n = 1; n <= kGaugeCount; ++n) {
                NeedleGauge* gauge = page->gauge(n);
                const QImage image = GrabOf(*gauge);
                // The face takes the dark theme's button colour.
                QCOMPARE(
                    image.pixelColor(gauge->centre().toPoint() + QPoint(0, -8)).lightness() < 110,
                    true);
                for (const QRectF& text : page->faceTextBoxes(n))
                    QVERIFY2(TextContrast(image, text.toAlignedRect()) >= 4.5,
                        qPrintable(gauge->objectName()));
            }
            guitest::Screenshot(rig.window, QStringLiteral("gauge_page_dark"));
            // The Graph page is only captured in a screenshot; nothing on it is checked.
            rig.window.pages()->setCurrentIndex(MainWindow::GraphPage);
            guitest::Screenshot(rig.window, QStringLiteral("graph_page_dark"));

            rig.window.pages()->setCurrentIndex(MainWindow::DataPage);
            // A tick fills the Data page, so its labels and value boxes have text to measure.
            rig.tick();
            QWidget* data = rig.controller.dataPage();
            const QImage image = GrabOf(*data);
            int measured = 0;
            for (QWidget* widget : data->findChildren<QWidget*>()) {
                const auto* label = qobject_cast<QLabel*>(widget);
                const auto* box = qobject_cast<ValueBox*>(widget);
                // Only QLabel and ValueBox texts are measured; other widgets give an empty text
                // and are skipped, as are hidden ones.
                const QString text = label ? label->text() : box ? box->text() : QString();
                if (text.trimmed().isEmpty() || !widget->isVisible())
                    continue;
                // The widget's area in the page's coordinates, shrunk by a pixel on every side so
                // the edge pixels are not counted.
                const QRect area(widget->mapTo(data, QPoint(0, 0)), widget->size());
                QVERIFY2(TextContrast(image, area.adjusted(1, 1, -1, -1)) >= 4.5,
                    qPrintable(widget->objectName()));
                ++measured;
            }
            // More than 20 texts must be measured, so an empty or mostly hidden page cannot pass.
            QVERIFY(measured > 20);
            guitest::Screenshot(rig.window, QStringLiteral("data_page_dark"));
        }
        // The DarkTheme has been destroyed by now, so the light palette is back and the ink must
        // equal the value read before.
        rig.window.pages()->setCurrentIndex(MainWindow::GaugePage);
        QCOMPARE(spark->ink(), lightInk);
    }
};

QTEST_MAIN(GaugeFacesTest)
#include "gauge_faces_test.moc"
