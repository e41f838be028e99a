// Event markers as the user meets them: the M key sets one and its text is typed beside the
// charts without holding anything up (a space typed there stays a space), the charts draw each
// marker as a labelled line, a click in the list jumps the review cursor, and the list's check
// box asks for the export's "Event" column.
#include "console_rig.h"

#include "record/event_markers.h"
#include "ui/app/page_views.h"
#include "ui/record/graph_page.h"
#include "ui/record/marker_panel.h"
#include "widgets/strip_chart.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

class EventMarkersTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        rig_ = std::make_unique<th::guitest::ConsoleRig>();
        rig_->window.resize(1200, 760);
        QVERIFY(QTest::qWaitForWindowExposed(&rig_->window));
        rig_->controller.showPage(1);
    }
    void cleanup() { rig_.reset(); }

    void theKeySetsAMarkerWhoseTextIsTypedBesideTheCharts()
    {
        th::ConsoleCore& core = *rig_->core;
        core.session.MonitorCommand();
        rig_->tick(30);
        core.session.RecordCommand();
        rig_->tick(40);
        QTest::keyClick(&rig_->window, Qt::Key_M);
        th::MarkerPanel* panel = graph()->markerPanel();
        QTRY_VERIFY(panel->textBox()->hasFocus());
        QTest::keyClicks(panel->textBox(), QStringLiteral("hot lap, c"));
        QCOMPARE(core.session.mode(), th::OperatingMode::Recording); // the space was typed
        rig_->tick(5); // the recording goes on meanwhile
        QTest::keyClick(panel->textBox(), Qt::Key_Return);
        QCOMPARE(core.markers.Markers().size(), std::size_t{1});
        QCOMPARE(core.markers.Markers()[0].text, std::string("hot lap, c"));
        core.session.ReviewCommand();

        QCOMPARE(panel->list()->count(), 1);
        QVERIFY(panel->list()->item(0)->text().endsWith(QStringLiteral("Mark: hot lap, c")));
        const std::uint32_t record = core.markers.Markers()[0].record;
        for (int c = 0; c < 4; ++c) {
            const auto& marks = graph()->chart(c)->marks();
            QCOMPARE(marks.size(), std::size_t{1});
            QCOMPARE(marks[0].x, double(record));
            QCOMPARE(marks[0].label, QStringLiteral("Mark: hot lap, c"));
        }

        QTest::keyClick(&rig_->window, Qt::Key_Home);
        QListWidget* list = panel->list();
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(core.charts.Cursor().ReviewIndex(), record);
        QVERIFY(graph()->chart(0)->cursorVisible());
        QCOMPARE(graph()->chart(0)->cursorX(), double(record));
    }

    void theListRemovesAndRenames()
    {
        th::ConsoleCore& core = *rig_->core;
        recordARun();
        core.session.JumpToRecord(20);
        QTest::keyClick(&rig_->window, Qt::Key_M);
        th::MarkerPanel* panel = graph()->markerPanel();
        QTest::keyClick(panel->textBox(), Qt::Key_Escape); // no text: the marker stays
        QCOMPARE(panel->list()->count(), 1);
        panel->list()->setCurrentRow(0);
        panel->textBox()->setText(QStringLiteral("renamed"));
        QTest::keyClick(panel->textBox(), Qt::Key_Return);
        QCOMPARE(core.markers.Markers()[0].text, std::string("renamed"));
        panel->list()->setCurrentRow(0);
        QTest::mouseClick(
            panel->findChild<QPushButton*>(QStringLiteral("MarkerRemove")), Qt::LeftButton);
        QVERIFY(core.markers.Empty());
        QCOMPARE(panel->list()->count(), 0);
        QVERIFY(graph()->chart(0)->marks().empty());
    }

    void theExportCheckBoxAsksForTheEventColumn()
    {
        QCheckBox* box = graph()->markerPanel()->exportEventsBox();
        QVERIFY(!rig_->core->logCommands.state().exportEvents);
        box->setChecked(true);
        QVERIFY(rig_->core->logCommands.state().exportEvents);
    }

    // A run with the console's own markers and the user's, for a person to look at.
    void screenshotOfMarkersOnTheCharts()
    {
        th::ConsoleCore& core = *rig_->core;
        core.session.MonitorCommand();
        rig_->tick(60);
        core.settings.triggers.tpsEnabled = true;
        core.settings.triggers.tps = 0.0f;
        core.settings.triggers.minRecordingSec = 100.0f; // the recording outlasts the trigger
        rig_->tick(3); // the trigger starts the recording
        core.settings.triggers.tpsEnabled = false;
        rig_->tick(80);
        (void)core.session.MarkEvent(th::MarkerKind::TuneEdit, "VE, 3 rows");
        rig_->tick(90);
        QTest::keyClick(&rig_->window, Qt::Key_M);
        QTest::keyClicks(graph()->markerPanel()->textBox(), QStringLiteral("gear change"));
        QTest::keyClick(graph()->markerPanel()->textBox(), Qt::Key_Return);
        rig_->tick(60);
        core.session.ReviewCommand();
        QVERIFY(core.markers.Markers().size() >= 4);
        core.session.JumpToRecord(core.markers.Markers()[2].record);
        QCOMPARE(graph()->chart(0)->marks().size(), core.markers.Markers().size());
        rig_->tick(2); // the status bar follows on the ticks
        th::guitest::Screenshot(rig_->window, QStringLiteral("event-markers"));
    }

private:
    [[nodiscard]] th::GraphPage* graph() const { return rig_->controller.graphPage(); }
    void recordARun()
    {
        th::ConsoleCore& core = *rig_->core;
        core.session.MonitorCommand();
        rig_->tick(30);
        core.session.RecordCommand();
        rig_->tick(40);
        core.session.ReviewCommand();
    }

    std::unique_ptr<th::guitest::ConsoleRig> rig_;
};

QTEST_MAIN(EventMarkersTest)
#include "event_markers_test.moc"
