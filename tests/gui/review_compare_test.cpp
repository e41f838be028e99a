// Two runs compared and the X-Y view in the console: a recorded run of the covering drive
// reviewed with an earlier one as its ghost, the compare cursors' table, and a point of the X-Y
// view picked to move the review cursor.
#include "console_rig.h"

#include "app/console_core.h"
#include "logfile/log_format.h"
#include "logfile/marker_file.h"
#include "record/compare_table.h"
#include "sim/sim_serial_port.h"
#include "ui/app/file_chooser.h"
#include "ui/app/main_window.h"
#include "ui/app/qt_text.h"
#include "ui/record/graph_page.h"
#include "ui/record/review_tools.h"
#include "ui/record/xy_plot_widget.h"
#include "ui/record/xy_window.h"
#include "widgets/strip_chart.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <deque>
#include <memory>

namespace th::guitest {
namespace {

// Answers the file dialogs in order, at once.
class AnsweringChooser final : public FileChooser {
public:
    // Each dialog request pops the next queued answer off the front and passes it to the callback
    // at once, so answers must be queued in the order the dialogs open. The parent widget and the
    // request itself are ignored. With the queue empty the callback receives an empty optional.
    void choose(QWidget&, const FileDialogRequest&, FileChosen chosen) override
    {
        std::optional<FileChoice> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        chosen(answer);
    }
    // Answers are consumed front first. A std::nullopt entry answers one dialog with no file.
    std::deque<std::optional<FileChoice>> answers;
};

// Both tests run the simulator with the built-in true VE table and the covering drive switched on.
SimOptions CoveringDrive()
{
    SimOptions o;
    o.trueVe = builtInTrueVe();
    o.coveringDrive = true;
    return o;
}

// The chooser is a member, so the file dialogs opened by the review tools are answered from its
// queue for the rig's whole life.
struct CompareRig : ConsoleRig {
    AnsweringChooser chooser;
    std::unique_ptr<ReviewTools> tools;

    // The review tools get a lambda that returns the rig's own chooser, so every file dialog they
    // open is answered from chooser.answers. The graph page is made current so that its compare
    // and X-Y buttons are on show.
    CompareRig()
        : ConsoleRig(CoveringDrive())
    {
        tools = std::make_unique<ReviewTools>(
            *core, *controller.graphPage(), [this]() -> FileChooser& { return chooser; }, window);
        window.pages()->setCurrentIndex(MainWindow::GraphPage);
    }
    // Releases the review tools in the destructor body, before chooser and before the ConsoleRig
    // base, which holds the core and window the tools were built on.
    ~CompareRig() { tools.reset(); }
    // Monitors a while, records ticks frames and reviews them.
    void recordRun(int ticks)
    {
        // Monitoring runs for 40 ticks before recording starts. The count of records actually
        // stored is read afterwards by the callers through RecordCount.
        core->session.MonitorCommand();
        tick(40);
        core->session.RecordCommand();
        tick(ticks);
        core->session.ReviewCommand();
    }
    // The store's records as a log file of a header and records.
    [[nodiscard]] QString saveStoreAsLog(const QString& name) const
    {
        // The header is kLogHeaderSize zero bytes. It is followed by exactly RecordCount() *
        // kRecordSize bytes taken from the start of the store, so any bytes past the last record
        // are left out.
        QByteArray bytes(static_cast<qsizetype>(kLogHeaderSize), '\0');
        const auto records = std::span<const std::uint8_t>(core->store.Bytes())
                                 .first(core->store.RecordCount() * kRecordSize);
        bytes.append(
            reinterpret_cast<const char*>(records.data()), static_cast<qsizetype>(records.size()));
        const QString path = dir.filePath(name);
        QFile file(path);
        // If the file fails to open, nothing is written, and the path is still returned.
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
    [[nodiscard]] GraphPage& graph() const { return *controller.graphPage(); }
};

// Looks up a button by its object name. Returns nullptr when no child has that name.
QPushButton* Button(QWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

class ReviewCompareTest : public QObject {
    Q_OBJECT
private slots:
    // Records a 1500-frame ghost run and saves it as a log, with a marker file beside it. Then
    // records a 1200-frame main run, loads the ghost through the compare window, and checks the
    // ghost drawing, the cursors, the table, and both ways of aligning.
    void aGhostRunIsDrawnDimmedAndReadAtTheCursors()
    {
        CompareRig rig;
        // Engine speed, pressure, throttle and mixture: channels the two runs differ in.
        rig.core->charts.Channels().SetChannels({channel::kEngineSpeed, channel::kManifoldPressure,
            channel::kThrottle, channel::kWidebandAfr});
        rig.recordRun(1500);
        // The ghost is saved and counted before the second recording, because the store then holds
        // the second run.
        const QString ghostPath = rig.saveStoreAsLog(QStringLiteral("first run.dat"));
        const std::uint32_t ghostFrames = rig.core->store.RecordCount();
        // The marker at record 100 named "ghost gate" is what the ghost marker box shows later as
        // "100   Mark: ghost gate".
        QVERIFY(KeepMarkerFile(ToFsPath(ghostPath),
            std::vector<EventMarker>{{100, 0.0, MarkerKind::User, "ghost gate"}})
                    .ok);
        rig.recordRun(1200);
        const std::uint32_t mainFrames = rig.core->store.RecordCount();
        // More than 1000 frames keeps the cursors at 350 and 620, and the 400-point view starting
        // at 300, inside the main run.
        QVERIFY(mainFrames > 1000);

        rig.graph().compareButton()->click();
        CompareWindow& window = *rig.tools->compareWindow();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isModal());

        // A bad file: a clear message, and the main run stays as it was.
        rig.chooser.answers.push_back(FileChoice{rig.dir.filePath(QStringLiteral("none.dat"))});
        // The chooser answers this click with a file that does not exist. The message names only
        // the file name, not its directory, and neither the ghost state nor the main store's count
        // change.
        Button(window, "btnLoadGhost")->click();
        QCOMPARE(window.message()->text(), QStringLiteral("No such file: none.dat"));
        QVERIFY(!rig.core->compare.HasGhost());
        QCOMPARE(rig.core->store.RecordCount(), mainFrames);

        rig.chooser.answers.push_back(FileChoice{ghostPath});
        Button(window, "btnLoadGhost")->click();
        QCOMPARE(window.message()->text(), QString());
        QCOMPARE(window.ghostLabel()->text(),
            QStringLiteral("Ghost: first run.dat, %1 frames").arg(ghostFrames));
        QCOMPARE(rig.core->store.RecordCount(), mainFrames);

        // Dimmed, under every chart, the ghost's values the core aligned.
        rig.core->chartController.ChartScrolled(300);
        StripChart& chart = *rig.graph().chart(0);
        QCOMPARE(chart.ghostPointCount(), 400);
        QCOMPARE(chart.ghostStart(), 300.0);
        QCOMPARE(chart.ghostColor().alpha(), 100);
        QCOMPARE(chart.ghostColor().rgb(), chart.penColor().rgb());
        const int channel = rig.core->charts.Channels().Channel(0);
        // The first, middle and last ghost points are checked against GhostValue at 300 + i, that
        // is, records 300, 450 and 699.
        for (int i : {0, 150, 399}) {
            const auto expected
                = rig.core->compare.GhostValue(channel, 300u + static_cast<std::uint32_t>(i));
            QVERIFY(expected.has_value());
            QCOMPARE(chart.ghostValue(i), *expected);
        }

        // A and B where the review cursor stood.
        rig.core->chartController.ChartLeftClick(0, 350.4);
        Button(window, "btnCursorA")->click();
        rig.core->chartController.ChartLeftClick(2, 620.9);
        Button(window, "btnCursorB")->click();
        QCOMPARE(rig.core->compare.Cursor(CompareCursor::A).value_or(0), 350u);
        QCOMPARE(rig.core->compare.Cursor(CompareCursor::B).value_or(0), 620u);
        QCOMPARE(rig.graph().chart(3)->compareCursorA().value_or(-1), 350.0);
        QCOMPARE(rig.graph().chart(3)->compareCursorB().value_or(-1), 620.0);
        checkTable(rig, window);

        // Aligned on a chosen time in each run.
        window.mainTimeBox()->setValue(20.0);
        window.ghostTimeBox()->setValue(5.0);
        Button(window, "btnAlign")->click();
        QCOMPARE(rig.core->compare.MainAnchor(), 20.0);
        QCOMPARE(rig.core->compare.GhostAnchor(), 5.0);
        checkTable(rig, window);
        const auto mainTime = rig.core->compare.Time(CompareCursor::B);
        QVERIFY(mainTime.main && mainTime.ghost);
        QVERIFY(qAbs(*mainTime.ghost - (*mainTime.main - 15.0f)) < 0.06f);
        Screenshot(rig.window, QStringLiteral("ghost_run"));
        Screenshot(window, QStringLiteral("compare_window"));

        // Aligned on a marker of each run: the ghost's came from the file beside its log.
        Button(window, "btnAlignMarkers")->click();
        QCOMPARE(window.message()->text(), QStringLiteral("Each run needs a marker to align on."));
        rig.core->markers.Mark(400, 0.0, MarkerKind::User, "main gate");
        Button(window, "btnAlignMarkers")->click();
        QCOMPARE(window.mainMarkerBox()->currentText(), QStringLiteral("400   Mark: main gate"));
        QCOMPARE(window.ghostMarkerBox()->currentText(), QStringLiteral("100   Mark: ghost gate"));
        QCOMPARE(rig.core->compare.GhostRecordFor(400).value_or(0), 100u);
        QCOMPARE(window.mainTimeBox()->value(), rig.core->compare.MainAnchor());

        // Clearing the ghost empties chart 0's ghost trace and resets the label to its no-ghost
        // text.
        Button(window, "btnClearGhost")->click();
        QCOMPARE(chart.ghostPointCount(), 0);
        QCOMPARE(window.ghostLabel()->text(), QStringLiteral("No ghost run loaded"));
    }

    // Records 4000 records and scrolls the view to 500, then opens the X-Y window and checks its
    // default axes. Clicking a plotted point must move the review cursor to that record. Switching
    // to the whole run must let a click reach a record that lies outside the charts' view.
    void aPointOfTheXyViewMovesTheReviewCursor()
    {
        CompareRig rig;
        // Long enough to reach the band where the true VE is richer than the calibration's.
        rig.recordRun(4000);
        rig.core->chartController.ChartScrolled(500);
        rig.graph().xyButton()->click();
        XyWindow& window = *rig.tools->xyWindow();
        QVERIFY(window.isVisible());
        QCOMPARE(window.xBox()->currentText(), QStringLiteral("Engine Speed"));
        QCOMPARE(window.yBox()->currentText(), QStringLiteral("Manifold Absolute Pressure"));
        QCOMPARE(window.colourBox()->currentText(), QStringLiteral("AFR error %"));
        // The X-Y data follow the chart view: they start at record 500 and hold 400 points, the
        // same span as the charts.
        QCOMPARE(rig.core->xy.First(), 500u);
        QCOMPARE(rig.core->xy.Points().size(), std::size_t{400});
        // The window is resized and events are processed so the plot is laid out before pointOf is
        // asked for screen positions.
        window.resize(800, 600);
        QCoreApplication::processEvents();

        // The last record drawn is on top of any other at its place.
        XyPlotWidget& plot = *window.plot();
        // Record 899 is the last of the interval 500 to 899, so it is drawn last, and a click at
        // its place must pick it over any point beneath it.
        const auto at = plot.pointOf(899);
        QVERIFY(at.has_value());
        QTest::mouseClick(&plot, Qt::LeftButton, {}, *at);
        QCOMPARE(rig.core->charts.Cursor().ReviewIndex(), 899u);
        QVERIFY(rig.core->charts.Cursor().Enabled());
        QCOMPARE(rig.graph().chart(0)->cursorX(), 899.0);
        Screenshot(window, QStringLiteral("xy_view"));

        // The whole run: a record off the charts scrolls them to it.
        window.intervalBox()->setCurrentIndex(1);
        QCOMPARE(rig.core->xy.Points().size(), std::size_t{rig.core->store.RecordCount()});
        // The run's last record lies past the view of 500 to 899. After the click, the view must
        // have moved so that ViewPosition <= picked < ViewPosition + 400.
        const auto early = plot.pointOf(rig.core->store.RecordCount() - 1);
        QVERIFY(early.has_value());
        QTest::mouseClick(&plot, Qt::LeftButton, {}, *early);
        const std::uint32_t picked = rig.core->charts.Cursor().ReviewIndex();
        QCOMPARE(picked, rig.core->store.RecordCount() - 1);
        QVERIFY(static_cast<std::uint32_t>(rig.core->charts.ViewPosition()) + 400 > picked);
        QVERIFY(static_cast<std::uint32_t>(rig.core->charts.ViewPosition()) <= picked);
        Screenshot(window, QStringLiteral("xy_view_whole_run"));

        // Another colour channel, and the window hidden: the core stops following.
        window.colourBox()->setCurrentIndex(channel::kThrottle);
        QCOMPARE(rig.core->xy.Axes().colour, channel::kThrottle);
        window.hide();
        QVERIFY(!rig.core->xy.Active());
    }

private:
    // Rebuilds the expected rows from the core's compare state, catalogue and chart channels. Then
    // checks that the window's table matches them in row count, row header names and every cell's
    // text, and that no cell is empty.
    static void checkTable(CompareRig& rig, CompareWindow& window)
    {
        const auto rows = CompareTable(
            rig.core->compare, rig.core->catalogue, rig.core->charts.Channels().Channels());
        QTableWidget& table = *window.table();
        QCOMPARE(table.rowCount(), static_cast<int>(rows.size()));
        for (int r = 0; r < table.rowCount(); ++r) {
            QCOMPARE(table.verticalHeaderItem(r)->text(),
                QString::fromStdString(rows[static_cast<std::size_t>(r)].name));
            for (int c = 0; c < table.columnCount(); ++c) {
                const auto& cell
                    = rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)];
                QCOMPARE(table.item(r, c)->text(), QString::fromStdString(cell));
                QVERIFY(!cell.empty());
            }
        }
    }
};

} // namespace
} // namespace th::guitest

QTEST_MAIN(th::guitest::ReviewCompareTest)
#include "review_compare_test.moc"
