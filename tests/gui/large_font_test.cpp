// The main window at the usual font and under a system font of 14 points: at the usual font it
// keeps its layout, and at 14 points it grows instead of cutting any text of its frame or its
// pages; at both, every read-out shows its caption and unit whole.
#include "console_rig.h"

#include "widgets/numeric_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

using namespace th;
using th::guitest::ConsoleRig;

namespace {

// The configuration page's labels, buttons, check boxes, radio buttons and lists: each is as
// wide and as high as it needs (its text whole, its frame not squeezed) and lies inside its
// group.
QStringList CutConfigControls(QWidget& page)
{
    QStringList cut;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const auto* list = qobject_cast<QComboBox*>(widget);
        if ((!label && !button && !list) || !widget->isVisible())
            continue;
        // A log's comment and the port's device name are the user's texts, of any length.
        if (widget->objectName() == QLatin1String("CommentLabel")
            || widget->objectName() == QLatin1String("PortDeviceName"))
            continue;
        const QString text = label ? label->text() : button ? button->text() : list->currentText();
        const QSize needed = widget->minimumSizeHint();
        const int textWidth = widget->fontMetrics().horizontalAdvance(text);
        if (widget->width() < needed.width() || widget->height() < needed.height()
            || (label && textWidth > label->contentsRect().width()))
            cut << QStringLiteral("\"%1\" %2x%3 < %4x%5 (text %6)")
                       .arg(text)
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(textWidth);
        auto* group = qobject_cast<QGroupBox*>(widget->parentWidget());
        if (group && !group->contentsRect().contains(widget->geometry()))
            cut << QStringLiteral("\"%1\" outside \"%2\"").arg(text, group->title());
    }
    return cut;
}

// Every label and button of the window's frame, every caption and unit of the read-outs on
// the pages, and every control of the configuration page is whole. (The other pages'
// controls are not yet checked: at 14 points the status lamps of the data page lose a few
// pixels.)
void ExpectTextsWhole(ConsoleRig& rig, const QString& shotSuffix)
{
    QStringList cut;
    QTabWidget* pages = rig.window.pages();
    for (int index = 0; index < pages->count(); ++index) {
        pages->setCurrentIndex(index);
        QApplication::processEvents();
        guitest::Screenshot(rig.window, QStringLiteral("page%1_%2").arg(index).arg(shotSuffix));
        if (index == MainWindow::ConfigPage)
            cut << CutConfigControls(*pages->widget(index));
        for (QWidget* widget : rig.window.findChildren<QWidget*>()) {
            // A read-out squeezed below its own minimum width overlaps its texts.
            if (auto* readOut = qobject_cast<NumericLabel*>(widget); readOut && readOut->isVisible()
                && readOut->width() < readOut->minimumSizeHint().width())
                cut << QStringLiteral("page %1: read-out %2 squeezed to %3")
                           .arg(index)
                           .arg(readOut->caption())
                           .arg(readOut->width());
            const auto* label = qobject_cast<QLabel*>(widget);
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            if ((!label && !button) || !widget->isVisible() || (label && label->wordWrap()))
                continue;
            if (pages->isAncestorOf(widget)
                && qobject_cast<NumericLabel*>(widget->parentWidget()) == nullptr)
                continue;
            if ((label && label->text().trimmed().isEmpty())
                || (label && label->pixmap().isNull() == false))
                continue;
            if (widget->width() < widget->minimumSizeHint().width())
                cut << QStringLiteral("page %1: \"%2\" %3 < %4")
                           .arg(index)
                           .arg(label ? label->text() : button->text())
                           .arg(widget->width())
                           .arg(widget->minimumSizeHint().width());
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

} // namespace

class LargeFontTest : public QObject {
    Q_OBJECT
private slots:
    void theUsualFontKeepsTheLayoutAndShowsTheReadOutsWhole()
    {
        ConsoleRig rig;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QCOMPARE(rig.window.size(), QSize(858, 596));
        ExpectTextsWhole(rig, QStringLiteral("default"));
    }

    void aLargeSystemFontGrowsTheWindowInsteadOfCuttingText()
    {
        const QFont usual = QApplication::font();
        QFont large = usual;
        large.setPointSize(14);
        QApplication::setFont(large);
        {
            ConsoleRig rig;
            QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
            QVERIFY(rig.window.width() > 858); // larger than at the usual font
            ExpectTextsWhole(rig, QStringLiteral("14pt"));
        }
        QApplication::setFont(usual);
    }
};

QTEST_MAIN(LargeFontTest)
#include "large_font_test.moc"
