// The main window used from the keyboard alone: Tab walks the controls, Space and Enter press
// the one with the focus, and the window's own keys keep their meaning.
#include "console_rig.h"

#include "record/recorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

using namespace th;
using th::guitest::ConsoleRig;

namespace {

// The controls Tab reaches from the window with nothing focused, until it comes round again.
QList<QWidget*> TabWalk(QWidget& window)
{
    QList<QWidget*> walk;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || walk.contains(focus))
            break;
        walk.append(focus);
    }
    return walk;
}

// Tab until the button has the focus, as a user would.
bool TabTo(QWidget& window, QWidget* button)
{
    for (int i = 0; i < 100 && QApplication::focusWidget() != button; ++i)
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
    return QApplication::focusWidget() == button;
}

} // namespace

class KeyboardFocusTest : public QObject {
    Q_OBJECT
private slots:
    // On every page: the top bar first, then the page's controls in the order they read, then
    // Exit; every button, check box, radio button and input on show is on the way.
    void tabWalksTheControlsOfEveryPage()
    {
        ConsoleRig rig;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        QTabWidget* pages = rig.window.pages();
        for (int index = 0; index < pages->count(); ++index) {
            pages->setCurrentIndex(index);
            QWidget* page = pages->widget(index);
            if (QWidget* focus = QApplication::focusWidget())
                focus->clearFocus();
            const QList<QWidget*> walk = TabWalk(rig.window);
            QVERIFY(walk.size() >= 4);
            QCOMPARE(walk[0], rig.window.reviewButton());
            QCOMPARE(walk[1], rig.window.monitorButton());
            QCOMPARE(walk[2], rig.window.recordButton());
            QCOMPARE(walk.last(), rig.window.exitButton());
            for (int i = 3; i < walk.size() - 1; ++i)
                QVERIFY2(page->isAncestorOf(walk[i]), qPrintable(walk[i]->objectName()));
            // Nothing a user can work is left out.
            for (QWidget* widget : page->findChildren<QWidget*>()) {
                const bool control = qobject_cast<QAbstractButton*>(widget)
                    || widget->focusPolicy() == Qt::StrongFocus;
                if (control && widget->isVisible() && widget->isEnabled()
                    && widget->focusPolicy() != Qt::NoFocus && widget->focusProxy() == nullptr)
                    QVERIFY2(walk.contains(widget), qPrintable(widget->objectName()));
            }
            // Within the page, one control after another reads down the page or along a row.
            for (int i = 4; i < walk.size() - 1; ++i) {
                const QPoint was = walk[i - 1]->mapTo(&rig.window, QPoint(0, 0));
                const QPoint now = walk[i]->mapTo(&rig.window, QPoint(0, 0));
                QVERIFY2(now.y() >= was.y() - 4 || now.x() > was.x(),
                    qPrintable(walk[i - 1]->objectName() + QStringLiteral(" then ")
                        + walk[i]->objectName()));
            }
        }
    }

    // A focused button takes Space and Enter; with the focus on nothing, Space is the record
    // key as before. A click does not move the focus to a button.
    void spaceAndEnterPressTheFocusedButton()
    {
        ConsoleRig rig;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        rig.window.pages()->setCurrentIndex(MainWindow::GaugePage);
        QCOMPARE(rig.core->recorder.Mode(), OperatingMode::Review);
        // The focus Qt gives a button as the window is activated is not the user's.
        rig.window.reviewButton()->setFocus(Qt::ActiveWindowFocusReason);
        rig.core->commands.Execute({CommandId::Monitor});
        rig.tick(12);
        QTest::keyClick(rig.window.reviewButton(), Qt::Key_Space);
        QCOMPARE(rig.core->recorder.Mode(), OperatingMode::Recording);
        QTest::keyClick(&rig.window, Qt::Key_Escape);
        rig.tick(12);
        QVERIFY(TabTo(rig.window, rig.window.monitorButton()));
        QTest::keyClick(rig.window.monitorButton(), Qt::Key_Space);
        QCOMPARE(rig.core->recorder.Mode(), OperatingMode::Monitoring);
        rig.tick(12); // past the Space key's hold

        rig.window.monitorButton()->clearFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(&rig.window, Qt::Key_Space);
        QCOMPARE(rig.core->recorder.Mode(), OperatingMode::Recording);

        QVERIFY(TabTo(rig.window, rig.window.reviewButton()));
        QTest::keyClick(rig.window.reviewButton(), Qt::Key_Return);
        QCOMPARE(rig.core->recorder.Mode(), OperatingMode::Review);

        rig.window.reviewButton()->clearFocus();
        QTest::mouseClick(rig.window.monitorButton(), Qt::LeftButton);
        QCOMPARE(rig.core->recorder.Mode(), OperatingMode::Monitoring);
        QVERIFY(!rig.window.monitorButton()->hasFocus());
    }
};

QTEST_MAIN(KeyboardFocusTest)
#include "keyboard_focus_test.moc"
