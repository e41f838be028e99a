// The console as a screen reader sees it: every control named, the painted widgets readable,
// the status panels announced at a human rate.
#include "console_rig.h"

#include "ui/app/accessible_names.h"
#include "ui/dash/gauge_page.h"
#include "ui/link/link_indicator_panel.h"
#include "ui/link/port_check_window.h"
#include "ui/logfile/file_comment_window.h"
#include "ui/logfile/quick_save_window.h"
#include "ui/tune/param_adjust_form.h"
#include "ui/tune/tune_controller.h"
#include "ui/tune/tune_window.h"
#include "widgets/accessible_value_notifier.h"
#include "widgets/needle_gauge.h"
#include "widgets/strip_chart.h"
#include "widgets/value_box.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

using namespace th;
using th::guitest::ConsoleRig;

namespace {

QAccessibleInterface* Face(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Every control under the window, on every page and in every window it owns.
QStringList Nameless(QWidget& window)
{
    QStringList nameless;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!IsAccessibleControl(*widget))
            continue;
        QAccessibleInterface* face = Face(widget);
        if (face == nullptr || face->text(QAccessible::Name).trimmed().isEmpty())
            nameless << widget->metaObject()->className() + QStringLiteral(" ")
                    + widget->objectName();
    }
    return nameless;
}

// A part of a list, a spin box or a table is read through its owner.
bool InsideCompound(const QWidget& widget)
{
    for (const QWidget* at = widget.parentWidget(); at != nullptr && !at->isWindow();
         at = at->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(at) || qobject_cast<const QComboBox*>(at)
            || qobject_cast<const QAbstractItemView*>(at))
            return true;
    }
    return false;
}

// What a user works, as against what is read.
bool IsWorked(const QWidget& widget)
{
    return IsAccessibleControl(widget) && !InsideCompound(widget)
        && !qobject_cast<const NeedleGauge*>(&widget) && !qobject_cast<const StripChart*>(&widget)
        && !qobject_cast<const ValueBox*>(&widget)
        && !qobject_cast<const LinkIndicatorPanel*>(&widget);
}

// Names that more than one control of a window carries, each with how many.
QStringList SharedNames(QWidget& window)
{
    QHash<QWidget*, QHash<QString, int>> byWindow;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!IsWorked(*widget))
            continue;
        QAccessibleInterface* face = Face(widget);
        if (face != nullptr)
            ++byWindow[widget->window()][face->text(QAccessible::Name).trimmed()];
    }
    QStringList shared;
    for (auto w = byWindow.cbegin(); w != byWindow.cend(); ++w)
        for (auto n = w.value().cbegin(); n != w.value().cend(); ++n)
            if (n.value() > 1)
                shared << QStringLiteral("%1: %2 x \"%3\"")
                              .arg(w.key()->objectName())
                              .arg(n.value())
                              .arg(n.key());
    return shared;
}

QString NameOf(QWidget* widget)
{
    QAccessibleInterface* face = Face(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlOfEveryWindowHasAName()
    {
        ConsoleRig rig;
        const QStringList main = Nameless(rig.window);
        QVERIFY2(main.isEmpty(), qPrintable(main.join(QStringLiteral(", "))));
        QVERIFY(!rig.window.findChildren<QDialog*>().isEmpty()); // the settings windows and more
        QuickSaveWindow quickSave;
        FileCommentWindow comment;
        TuneController tune{*rig.core, rig.shell, rig.window, rig.controller};
        for (QWidget* window : std::initializer_list<QWidget*>{&quickSave, &comment,
                 &tune.tuneWindow(), &tune.paramAdjForm(), rig.controller.portCheckWindow()}) {
            const QStringList found = Nameless(*window);
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(", "))));
        }
    }

    // Each control by its own caption, never by its value or its group, and no two of a window
    // by one name.
    void everyControlIsNamedByItsOwnCaption()
    {
        ConsoleRig rig;
        QuickSaveWindow quickSave;
        FileCommentWindow comment;
        TuneController tune{*rig.core, rig.shell, rig.window, rig.controller};
        for (QWidget* window : std::initializer_list<QWidget*>{&rig.window, &quickSave, &comment,
                 &tune.tuneWindow(), &tune.paramAdjForm(), rig.controller.portCheckWindow()}) {
            const QStringList shared = SharedNames(*window);
            QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
        }
        const auto named = [&](const char* objectName) {
            return NameOf(rig.window.findChild<QWidget*>(QString::fromLatin1(objectName)));
        };
        QCOMPARE(named("CSpinEdit1"), QStringLiteral("Port"));
        QCOMPARE(named("NumIO_FrameRate"), QStringLiteral("Frames/Sec"));
        QCOMPARE(named("Num_GraphSkip"), QStringLiteral("Graph Skip"));
        QCOMPARE(named("numTPSTriggerValue"), QStringLiteral("TPS Volts trigger"));
        QCOMPARE(named("numKNRTriggerValue"), QStringLiteral("Knock Retard trigger"));
        QCOMPARE(named("numRecordTime"), QStringLiteral("Min Record Sec."));
        for (int i = 1; i <= 5; ++i) {
            const QString input = named(qPrintable(QStringLiteral("cbAnalog%1").arg(i)));
            QVERIFY2(!input.isEmpty() && input != QStringLiteral("Volts"), qPrintable(input));
            QCOMPARE(named(qPrintable(QStringLiteral("cbAnFilt%1").arg(i))),
                input + QStringLiteral(" smoothing"));
        }
    }

    // A read-out's value reaches a screen reader through its text interface, as the bus passes
    // it on, and a change is told at most once a second.
    void aReadOutsValueIsItsText()
    {
        ConsoleRig rig;
        rig.core->commands.Execute({CommandId::Monitor});
        rig.tick(40);
        rig.controller.showPage(MainWindow::DataPage);
        QList<ValueBox*> boxes;
        for (ValueBox* box : rig.window.findChildren<ValueBox*>())
            if (box->isVisible() && !box->text().trimmed().isEmpty())
                boxes << box;
        QVERIFY(boxes.size() >= 20);
        for (ValueBox* box : boxes) {
            QAccessibleTextInterface* text = Face(box)->textInterface();
            QVERIFY(text != nullptr);
            QCOMPARE(text->text(0, text->characterCount()), box->text().trimmed());
            QCOMPARE(Face(box)->text(QAccessible::Value), box->text().trimmed());
        }
        NeedleGauge* gauge = rig.controller.gaugePage()->gauge(1);
        QAccessibleTextInterface* dial = Face(gauge)->textInterface();
        QVERIFY(dial != nullptr);
        QCOMPARE(dial->text(0, dial->characterCount()), gauge->valueText());
    }

    // Each look of the notifier (once a second) tells a changed value once, and nothing when
    // the value stayed.
    void aChangedValueIsToldOnceALook()
    {
        AccessibleValueNotifier& notifier = AccessibleValueNotifier::instance();
        notifier.setListening([] { return true; });
        const auto restore = qScopeGuard(
            [&notifier] { notifier.setListening([] { return QAccessible::isActive(); }); });
        ValueBox box;
        box.setText(QStringLiteral("12.5"));
        QVERIFY(Face(&box)->textInterface() != nullptr); // a screen reader asked: watched now
        QCOMPARE(notifier.look(), 1);
        QCOMPARE(notifier.look(), 0);
        for (const char* text : {"12.6", "12.7", "12.8"})
            box.setText(QString::fromLatin1(text));
        QCOMPARE(notifier.look(), 1);
    }

    // An assistive tool's action on a button that stays down gives its command, as a click does.
    void aStayDownButtonsActionGivesItsCommand()
    {
        ConsoleRig rig;
        QAccessibleInterface* monitor = Face(rig.window.monitorButton());
        QVERIFY(monitor->state().checkable);
        QCOMPARE(monitor->text(QAccessible::Name), QStringLiteral("(F8) Monitor"));
        const QStringList actions = monitor->actionInterface()->actionNames();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(rig.core->recorder.Mode(), OperatingMode::Review);
        monitor->actionInterface()->doAction(actions.first());
        // The click lands after its short press (a real timer); the link then finds the logger.
        for (int i = 0; i < 500 && rig.core->recorder.Mode() == OperatingMode::Review; ++i) {
            QTest::qWait(5);
            rig.tick();
        }
        QCOMPARE(rig.core->recorder.Mode(), OperatingMode::Monitoring);
        QVERIFY(monitor->state().checked);
    }

    void aGaugeReadsAsItsValueAndUnit()
    {
        ConsoleRig rig;
        rig.core->commands.Execute({CommandId::Monitor});
        rig.tick(40);
        GaugePage* page = rig.controller.gaugePage();
        for (const int n : {1, 4, 9}) {
            NeedleGauge* gauge = page->gauge(n);
            QAccessibleInterface* face = Face(gauge);
            QVERIFY(face != nullptr);
            QCOMPARE(face->role(), QAccessible::Dial);
            const GaugeFace& shown = rig.core->dashboard.Face(n);
            QCOMPARE(face->text(QAccessible::Name), QString::fromLatin1(shown.caption));
            const QString text = QString::fromLatin1(shown.text.View());
            QCOMPARE(face->text(QAccessible::Value), n == 1 ? text + QStringLiteral(" RPM") : text);
            QCOMPARE(face->valueInterface()->currentValue().toDouble(), gauge->value());
            QCOMPARE(face->valueInterface()->maximumValue().toDouble(), gauge->maximum());
        }
        QVERIFY(rig.core->dashboard.Face(1).value > 0.0f); // the engine runs
    }

    // A panel that changes with every frame is heard once a second, with its latest text; one
    // that changes seldom at once.
    void statusPanelsAreHeardAtAHumanRate()
    {
        MainWindow window;
        qint64 now = 0;
        window.statusAnnouncer().setClock([&now] { return now; });
        window.statusAnnouncer().setListening([] { return true; });
        auto* panel = window.findChild<QLabel*>(QStringLiteral("StatusPanel2"));
        QVERIFY(panel != nullptr);
        QStringList heard;
        const auto show = [&](const QString& text) {
            window.setStatusText(2, text);
            const QString name = Face(panel)->text(QAccessible::Name);
            if (heard.isEmpty() || heard.last() != name)
                heard << name;
        };
        for (int frame = 1; frame <= 36; ++frame) { // two seconds at 18 frames a second
            show(QStringLiteral("Recorded: %1 Frames").arg(frame));
            now += 55;
        }
        QCOMPARE(heard,
            QStringList({QStringLiteral("Log: Recorded: 1 Frames"),
                QStringLiteral("Log: Recorded: 20 Frames")}));
        now += StatusAnnouncer::kPeriodMs;
        show(QStringLiteral("    Monitoring    "));
        QCOMPARE(heard.last(), QStringLiteral("Log: Monitoring"));
        QCOMPARE(panel->text(), QStringLiteral("    Monitoring    ")); // shown as it was
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
