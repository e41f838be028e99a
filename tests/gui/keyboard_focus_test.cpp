// The main window used from the keyboard alone: Tab walks the controls, Space and Enter press
// the one with the focus, and the window's own keys keep their meaning.
#include "console_rig.h"

#include "record/recorder.h"
#include "ui/app/child_windows.h"
#include "ui/link/port_check_window.h"
#include "ui/logfile/file_comment_window.h"
#include "ui/logfile/quick_save_window.h"
#include "ui/settings/analog_adjust_dialog.h"
#include "ui/settings/glancer_options_dialog.h"
#include "ui/tune/param_adjust_form.h"
#include "ui/tune/tune_controller.h"
#include "ui/tune/tune_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <functional>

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

// What Tab must reach: every button, input and grid on show.
bool TabReachable(const QWidget& widget)
{
    const bool control = qobject_cast<const QAbstractButton*>(&widget)
        || (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    return control && widget.isVisible() && widget.isEnabled() && widget.focusProxy() == nullptr
        && widget.focusPolicy() != Qt::NoFocus;
}

// Of a group of radio buttons Tab reaches one; the arrow keys move within the group.
bool Reached(const QList<QWidget*>& walk, const QWidget* widget)
{
    const auto* radio = qobject_cast<const QRadioButton*>(widget);
    return std::any_of(walk.begin(), walk.end(), [&](const QWidget* step) {
        const auto* other = qobject_cast<const QRadioButton*>(step);
        return step == widget
            || (radio && other && other->parentWidget() == radio->parentWidget()
                && other->group() == radio->group());
    });
}

// Tab reaches every control of the window, one after another as they read: down the window,
// or along a row.
QStringList TabFaults(QWidget& window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return {QStringLiteral("not active")};
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    const QList<QWidget*> walk = TabWalk(window);
    QStringList faults;
    // No control keeps Tab to itself: the walk comes round to where it began.
    if (walk.isEmpty() || QApplication::focusWidget() != walk.first())
        faults << QStringLiteral("Tab stays in ")
                + (walk.isEmpty() ? QString() : walk.last()->objectName());
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() == &window && TabReachable(*widget) && !Reached(walk, widget))
            faults << widget->objectName() + QStringLiteral(" not reached");
    }
    // The walk goes round: wherever it starts, it reads in order but for one step back to the
    // top.
    QStringList backwards;
    for (qsizetype i = 0; i < walk.size(); ++i) {
        QWidget* next = walk[(i + 1) % walk.size()];
        const QPoint was = walk[i]->mapTo(&window, QPoint(0, 0));
        const QPoint now = next->mapTo(&window, QPoint(0, 0));
        if (now.y() < was.y() - 4 && now.x() <= was.x())
            backwards << walk[i]->objectName() + QStringLiteral(" then ") + next->objectName();
    }
    if (backwards.size() > 1)
        faults << backwards;
    window.close();
    return faults;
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
        for (int i = 0; i < 10 && rig.core->recorder.Mode() != OperatingMode::Monitoring; ++i)
            rig.tick(); // the port search: the settle after the Esc, the probe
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
        for (int i = 0; i < 10 && rig.core->recorder.Mode() != OperatingMode::Monitoring; ++i)
            rig.tick();
        QCOMPARE(rig.core->recorder.Mode(), OperatingMode::Monitoring);
        QVERIFY(!rig.window.monitorButton()->hasFocus());
    }
    // The smaller windows, the tune window on each of its pages among them.
    void tabWalksTheSmallWindowsAsTheyRead()
    {
        ConsoleRig rig;
        TuneController tune{*rig.core, rig.shell, rig.window, rig.controller};
        rig.core->session.MonitorCommand();
        rig.tick(40); // the calibration read, so the tune window's controls are on
        QVERIFY(rig.core->calibration.calLoaded);
        QuickSaveWindow quickSave;
        FileCommentWindow comment;
        ChildWindows& children = *rig.controller.childWindows();
        // Each opened as its button opens it: the main window's key table then stands aside.
        const std::pair<const char*, std::function<QWidget*()>> windows[] = {
            {"analog adjust",
                [&] {
                    children.openAnalogAdjust();
                    return children.analogAdjust();
                }},
            {"Glancer options",
                [&] {
                    children.openGlancerOptions();
                    return children.glancerOptions();
                }},
            {"quick save", [&] { return &quickSave; }},
            {"file comment", [&] { return &comment; }},
            {"port check", [&] { return rig.controller.portCheckWindow(); }},
            {"value entry", [&] { return &tune.paramAdjForm(); }},
        };
        for (const auto& [name, open] : windows) {
            const QStringList faults = TabFaults(*open());
            QVERIFY2(
                faults.isEmpty(), qPrintable(name + (": " + faults.join(QStringLiteral(", ")))));
        }
        for (const TunePage page : {TunePage::Parameters, TunePage::VE, TunePage::Tables}) {
            tune.tuneWindow().selectPage(page);
            const QStringList faults = TabFaults(tune.tuneWindow());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
        }
    }
};

QTEST_MAIN(KeyboardFocusTest)
#include "keyboard_focus_test.moc"
