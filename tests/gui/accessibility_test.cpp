// The console as a screen reader sees it: every control named, the painted widgets readable,
// the status panels announced at a human rate.
#include "console_rig.h"

#include "ui/accessible_names.h"
#include "ui/file_comment_window.h"
#include "ui/gauge_page.h"
#include "ui/param_adjust_form.h"
#include "ui/port_check_window.h"
#include "ui/quick_save_window.h"
#include "ui/tune_controller.h"
#include "ui/tune_window.h"
#include "widgets/needle_gauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QDialog>
#include <QLabel>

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
