// The main window under a system font of 14 points: it grows instead of cutting the texts of
// its frame.
#include "console_rig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>

using namespace th;
using th::guitest::ConsoleRig;

class LargeFontTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QFont large = QApplication::font();
        large.setPointSize(14);
        QApplication::setFont(large);
    }

    void theWindowsOwnTextsShowWhole()
    {
        ConsoleRig rig;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QVERIFY(rig.window.width() > 858); // larger than at the usual font
        QTabWidget* pages = rig.window.pages();
        for (int index = 0; index < pages->count(); ++index) {
            pages->setCurrentIndex(index);
            QApplication::processEvents();
            for (QWidget* widget : rig.window.findChildren<QWidget*>()) {
                // The window's own frame: top bar, status bar, Exit. The pages' fixed columns
                // are still to be done.
                if (pages->isAncestorOf(widget))
                    continue;
                const auto* label = qobject_cast<QLabel*>(widget);
                const auto* button = qobject_cast<QAbstractButton*>(widget);
                if ((!label && !button) || !widget->isVisible() || (label && label->wordWrap()))
                    continue;
                if ((label && label->text().trimmed().isEmpty())
                    || (label && label->pixmap().isNull() == false))
                    continue;
                QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                    qPrintable(widget->objectName() + QStringLiteral(" ")
                        + (label ? label->text() : button->text())));
            }
            guitest::Screenshot(rig.window, QStringLiteral("page%1_14pt").arg(index));
        }
    }
};

QTEST_MAIN(LargeFontTest)
#include "large_font_test.moc"
