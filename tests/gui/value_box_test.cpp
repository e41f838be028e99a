#include "widgets/value_box.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <qdrawutil.h>

using th::ValueBox;

// The read-out box draws Qt's sunken shade panel by hand, for speed: it must stay the same
// pixels, in the default colour and in a warning colour.
class ValueBoxTest : public QObject {
    Q_OBJECT
private slots:
    void panelIsQtsSunkenShadePanel_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::newRow("window colour") << QColor();
        QTest::newRow("yellow") << QColor(Qt::yellow);
    }

    void panelIsQtsSunkenShadePanel()
    {
        QFETCH(QColor, background);
        ValueBox box;
        box.resize(70, 24);
        if (background.isValid())
            box.setBackground(background);
        const QImage ours = box.grab().toImage();

        QImage theirs(ours.size(), ours.format());
        QPainter painter(&theirs);
        const QBrush fill = background.isValid() ? QBrush(background) : box.palette().window();
        qDrawShadePanel(&painter, box.rect(), box.palette(), true, 1, &fill);
        painter.end();
        QCOMPARE(ours, theirs);
    }
};

QTEST_MAIN(ValueBoxTest)
#include "value_box_test.moc"
