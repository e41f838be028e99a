// The map editor as a spreadsheet, over the whole console on the simulated logger: copy and
// paste through the clipboard, the selection operations by key and menu, undo back to the
// start, the heat map and a comparison with a file.
#include "gui/console_rig.h"

#include "tune/cal_scaling.h"
#include "tune/grid_writes.h"
#include "ui/tune/map_workbench.h"
#include "ui/tune/tune_controller.h"
#include "ui/tune/tune_map_editor.h"
#include "ui/tune/tune_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include <array>
#include <cmath>

namespace th::guitest {
namespace {

using Image = std::array<std::uint8_t, kCalImageSize>;

// Drives the tune window's map workbench end to end over the console rig and its simulated logger:
// clipboard paste and copy, fill, interpolate, smooth, add and multiply by key and menu, undo and
// redo, the heat map in two palettes, and comparison with a calibration file. WorkbenchRig builds
// the tune controller on the rig, and every test first calls monitorOnVe so that a calibration is
// held and the VE map has focus. Edits go through the workbench, which queues writes to the
// logger; tickUntilWritten advances virtual time until they and their read-backs are done, and
// then the logger's image is compared with the console's copy. Free helpers parse a tab-separated
// sheet and measure the contrast of cell text against its background.
struct WorkbenchRig : ConsoleRig {
    TuneController tune{*core, shell, window, controller};
    TfrmTune& tuneWindow = tune.tuneWindow();
    MapEditor* map = tuneWindow.mapEditor();
    MapWorkbench& bench = tuneWindow.workbench();

    // Starts monitoring, waits 40 ticks for the calibration read at connect, then opens the tune
    // window on the VE page. It waits until the window is active and focuses the map, so that
    // later key clicks reach the map's shortcuts.
    void monitorOnVe()
    {
        core->session.MonitorCommand();
        tick(40);
        QVERIFY(core->calibration.calLoaded);
        window.tuneButton()->click();
        tuneWindow.pageButton(TunePage::VE)->click();
        QVERIFY(QTest::qWaitForWindowActive(&tuneWindow));
        map->setFocus();
    }
    // Makes (top, left) current, then replaces any selection with the rectangle down to (bottom,
    // right). The workbench operations act on this selection, so a single-cell call such as
    // select(0, 0, 0, 0) is the anchor for a paste.
    void select(int top, int left, int bottom, int right)
    {
        map->setCurrentIndex(map->model()->index(top, left));
        map->selectionModel()->select(
            QItemSelection(map->model()->index(top, left), map->model()->index(bottom, right)),
            QItemSelectionModel::ClearAndSelect);
    }
    // Copies the logger's image into a fixed-size array so that == compares it with consoleImage
    // byte for byte; only the first kCalImageSize bytes are taken.
    [[nodiscard]] Image simImage()
    {
        Image image{};
        const auto& sim = port.logger().calibrationImage();
        std::copy(sim.begin(), sim.begin() + kCalImageSize, image.begin());
        return image;
    }
    // The console's own copy of the same range, taken from calBlock, which is what the maps
    // display.
    [[nodiscard]] Image consoleImage() const
    {
        Image image{};
        std::copy(core->calibration.calBlock.begin(),
            core->calibration.calBlock.begin() + kCalImageSize, image.begin());
        return image;
    }
    // Reads the simulated logger's command counter at index 10. The tests count writes with it:
    // one for each map row in a block operation and one for each typed cell.
    [[nodiscard]] int imageWrites() { return port.logger().counters().commands[10]; }
    // Ticks until every row write has gone, been answered and read back; the frames meanwhile.
    int tickUntilWritten()
    {
        // The frames sent before the writes are counted, so that the return value covers only the
        // time spent writing.
        const int framesBefore = port.logger().counters().framesSent;
        // Keeps going while any grid row write waits, any block write waits on the link, or the
        // ledger still holds a write not yet confirmed. The 5000-tick cap stops a stalled write
        // from hanging the test; the comparisons that follow then fail instead.
        for (int i = 0; i < 5000
             && (tune.parts().gridWrites.rowWritesWaiting() > 0 || core->link.blockWritesWaiting()
                 || tune.parts().writes.ledger().waitingCount() > 0);
             ++i)
            tick(1);
        // Two more ticks let the last read-back land in the console's image before the caller
        // compares it.
        tick(2);
        return port.logger().counters().framesSent - framesBefore;
    }
    // Types text into a cell (from 0, screen order) and ends it with Enter.
    void type(int row, int col, const QString& text)
    {
        // Screen order means display row 0 is the top row. The first key press opens the cell's
        // editor with that character, and the rest of the text is typed into the QLineEdit.
        map->setCurrentIndex(map->model()->index(row, col));
        QTest::keyClick(map, text.at(0).toLatin1());
        auto* editor = map->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // Deleting the closed editor now keeps findChild in the next call from returning the old
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    [[nodiscard]] QString cell(int row, int col) const
    {
        return map->model()->index(row, col).data().toString();
    }
};

// The fixture's values, top row first, as numbers.
std::vector<std::vector<double>> SheetValues(const QByteArray& sheet)
{
    // Blank lines, including the one left after a trailing newline, are skipped, so a 17-line
    // sheet gives 17 rows. Trimming removes the \r of CRLF endings, and a decimal comma becomes a
    // point: "12,5\t13" gives {12.5, 13}. Text that does not parse gives 0.
    std::vector<std::vector<double>> rows;
    for (const QByteArray& line : sheet.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        std::vector<double> row;
        for (QByteArray cell : line.trimmed().split('\t'))
            row.push_back(cell.replace(',', '.').toDouble());
        rows.push_back(row);
    }
    return rows;
}

// The contrast ratio of two colours by their relative luminance (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b)
{
    // Turns an sRGB channel in 0..1 into linear light; below the knee the curve is a straight
    // line.
    const auto linear
        = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // Relative luminance is a weighted sum of the linear channels, with green counting most.
    const auto luminance = [&linear](const QColor& c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance goes on top, so the order of the arguments does not matter. For black
    // against white the result is (1 + 0.05) / (0 + 0.05) = 21, and for equal colours it is 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast between a map cell's text and its background, as the model gives them
// (the palette's where it gives none).
double LeastContrast(const QTableView& view)
{
    // Starts at the highest possible ratio, so an empty model returns 21.
    double least = 21.0;
    const QAbstractItemModel& model = *view.model();
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex index = model.index(r, c);
            const QVariant fore = index.data(Qt::ForegroundRole);
            const QVariant back = index.data(Qt::BackgroundRole);
            // A cell without a foreground or background role is drawn in the view palette's Text
            // or Base colour, so those are what it is measured against.
            const QColor text = fore.isValid() ? fore.value<QBrush>().color()
                                               : view.palette().color(QPalette::Text);
            const QColor base = back.isValid() ? back.value<QBrush>().color()
                                               : view.palette().color(QPalette::Base);
            least = std::min(least, ContrastRatio(text, base));
        }
    }
    return least;
}

// Each slot builds a fresh rig, so no logger state, clipboard use or undo history carries over
// from one test to the next.
class TuneWorkbenchTest : public QObject {
    Q_OBJECT
private slots:
    void aSpreadsheetsMapPastedIntoVeLandsWhole()
    {
        WorkbenchRig rig;
        rig.monitorOnVe();
        // The fixture is read from the test's source folder, not from the build folder.
        QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/data/ve_spreadsheet.tsv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray sheet = file.readAll();
        // The fixture has to keep CRLF line ends and decimal commas; otherwise the paste would not
        // exercise the parser's handling of either.
        QVERIFY(sheet.contains("\r\n") && sheet.contains(','));
        const auto values = SheetValues(sheet);
        QCOMPARE(values.size(), std::size_t(17));
        // The clipboard gets the raw sheet, so the map's paste has to do the same CRLF and comma
        // handling that SheetValues does.
        QGuiApplication::clipboard()->setText(QString::fromLatin1(sheet));

        const int writesBefore = rig.imageWrites();
        // Virtual time from the rig's clock, so that the frame rate measured below does not depend
        // on how fast the host runs.
        const std::uint32_t startMs = rig.clock.nowMs();
        rig.select(0, 0, 0, 0);
        // Pasting onto a single selected cell spreads the whole 17 x 17 sheet from that cell,
        // which is why the top-left cell is selected.
        QTest::keyClick(rig.map, Qt::Key_V, Qt::ControlModifier);
        int equal = 0;
        for (int r = 0; r < 17; ++r)
            for (int c = 0; c < 17; ++c)
                equal
                    += rig.cell(r, c).toDouble() == values[std::size_t(r)][std::size_t(c)] ? 1 : 0;
        // 17 x 17 = 289: every cell equals the sheet's value before anything reaches the logger.
        QCOMPARE(equal, 289);
        const int frames = rig.tickUntilWritten();
        const double seconds = (rig.clock.nowMs() - startMs) / 1000.0;
        // One write for each of the 17 rows, not one for each of the 289 cells.
        QCOMPARE(rig.imageWrites() - writesBefore, 17);
        QVERIFY(rig.simImage() == rig.consoleImage());
        QVERIFY(rig.tuneWindow.unconfirmedLabel()->text().isEmpty());
        // The frames sent divided by the seconds the writes took. At 16 frames per second or more,
        // the live feed kept running while the rows were written.
        const double rate = frames / seconds;
        qInfo("17 row writes and their read-backs in %.1f s of virtual time, %d frames: %.1f "
              "frames/s",
            seconds, frames, rate);
        QVERIFY2(rate >= 16.0, qPrintable(QString::number(rate)));
        // The link's own frame rate figure has to agree with the count above.
        QVERIFY(rig.core->link.state().framesPerSecond >= 16);

        // Copy, paste elsewhere, copy again: the same text.
        rig.select(2, 3, 6, 8);
        // Rows 2 to 6 and columns 3 to 8 make 5 lines of 6 values. Every line ends with a newline,
        // so the text has 5 of them, and the first line has 5 tabs between its 6 values.
        QTest::keyClick(rig.map, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(int(copied.count(QLatin1Char('\n'))), 5);
        QCOMPARE(int(copied.section(QLatin1Char('\n'), 0, 0).count(QLatin1Char('\t'))), 5);
        // The text before the first tab is the top-left cell exactly as the map shows it.
        QCOMPARE(copied.section(QLatin1Char('\t'), 0, 0), rig.cell(2, 3));
        rig.select(10, 10, 10, 10);
        // The single cell at (10, 10) takes the whole 5 x 6 block, which reaches (14, 15).
        QTest::keyClick(rig.map, Qt::Key_V, Qt::ControlModifier);
        rig.select(10, 10, 14, 15);
        QTest::keyClick(rig.map, Qt::Key_C, Qt::ControlModifier);
        // Copying the pasted area again gives the same text, so a paste followed by a copy changes
        // no value.
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        rig.tickUntilWritten();
        QVERIFY(rig.simImage() == rig.consoleImage());
    }

    void operationsByKeyAndByMenu()
    {
        WorkbenchRig rig;
        rig.monitorOnVe();
        // No context menu on the map: the operations are on their keys and the tools button.
        QVERIFY(rig.map->contextMenuPolicy() != Qt::ActionsContextMenu);
        // The tools button's menu is the second route to the same QAction objects that the map's
        // key shortcuts use.
        const QList<QAction*> menu = rig.tuneWindow.mapToolsButton()->menu()->actions();
        for (const char* name : {"copy", "copyWithAxes", "paste", "interpolateBoth",
                 "interpolateRows", "interpolateColumns", "smooth", "fill", "add", "multiply",
                 "percent", "undo", "redo", "heatMap", "compare", "takeCompared"}) {
            QAction* action = rig.bench.action(QString::fromLatin1(name));
            // An action has to be on the map itself for its shortcut to fire while the map has
            // focus.
            QVERIFY2(action != nullptr && rig.map->actions().contains(action), name);
            QVERIFY2(menu.contains(action), name);
        }
        QVERIFY(rig.tuneWindow.mapToolsButton()->isVisible());
        Screenshot(rig.tuneWindow, QStringLiteral("tune_map_tools"));
        // A row from 10.0 to 30.0: Ctrl+Shift+I places the three between by the column axis.
        rig.bench.setValueAsker(
            [](const QString&, const QString&, std::function<void(double)> take) { take(10.0); });
        rig.select(3, 0, 3, 0);
        // The value asker is replaced throughout this test, so fill and add take the value at once
        // instead of showing a dialog.
        rig.bench.action(QStringLiteral("fill"))->trigger(); // from the menu
        rig.select(3, 4, 3, 4);
        rig.bench.setValueAsker(
            [](const QString&, const QString&, std::function<void(double)> take) { take(30.0); });
        QTest::keyClick(rig.map, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(rig.cell(3, 4), QStringLiteral("30.0"));
        // The image is taken after both fills, so the column-axis values are the console's current
        // ones.
        const Image image = rig.consoleImage();
        const auto column
            = [&](int i) { return double((image[1479 + 2 * i] << 8) | image[1480 + 2 * i]); };
        rig.select(3, 0, 3, 4);
        QTest::keyClick(rig.map, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        for (int c = 1; c < 4; ++c) {
            // Linear in the column axis: the cell's share of the axis span from column 0 to column
            // 4, times the 20.0 rise. With evenly spaced columns the expected values are 15, 20
            // and 25. The 0.25 tolerance allows for the value shown being rounded to the map's
            // step.
            const double expected = 10.0 + 20.0 * (column(c) - column(0)) / (column(4) - column(0));
            QVERIFY2(std::abs(rig.cell(3, c).toDouble() - expected) <= 0.25,
                qPrintable(rig.cell(3, c) + QStringLiteral(" vs ") + QString::number(expected)));
        }
        // Smooth a single peak in a flat 3 x 3 block: the middle becomes (8 x 20 + 40) / 9 = 22.2,
        // shown as the nearest VE step, 22.0.
        rig.bench.setValueAsker(
            [](const QString&, const QString&, std::function<void(double)> take) { take(20.0); });
        // Fills the whole 3 x 3 block with 20.0 first, so that the only peak is the one added in
        // the middle.
        rig.select(8, 8, 10, 10);
        QTest::keyClick(rig.map, Qt::Key_F, Qt::ControlModifier);
        rig.bench.setValueAsker(
            [](const QString&, const QString&, std::function<void(double)> take) { take(20.0); });
        rig.select(9, 9, 9, 9);
        rig.bench.action(QStringLiteral("add"))->trigger();
        // 20.0 + 20.0 gives the single peak of 40.0.
        QCOMPARE(rig.cell(9, 9), QStringLiteral("40.0"));
        rig.select(8, 8, 10, 10);
        QTest::keyClick(rig.map, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(rig.cell(9, 9), QStringLiteral("22.0"));
        QCOMPARE(rig.cell(8, 8), QStringLiteral("25.0")); // (3 x 20 + 40) / 4

        // Values held to the limits are reported on the window's line.
        rig.select(0, 0, 0, 1);
        // 100 times any VE value goes past the top of the range, so both selected cells are
        // clamped and reported.
        rig.bench.multiply(100.0);
        QVERIFY(rig.tuneWindow.workbenchLine()->text().contains(QStringLiteral("held")));
        QVERIFY(
            rig.tuneWindow.workbenchLine()->toolTip().contains(QStringLiteral("held to 127.0")));
        // Ctrl+Z undoes the last, Ctrl+Y does it again.
        QTest::keyClick(rig.map, Qt::Key_Z, Qt::ControlModifier);
        // After the undo, the cell no longer shows the clamped value.
        QVERIFY(rig.cell(0, 0) != QStringLiteral("127.0"));
        QTest::keyClick(rig.map, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(rig.cell(0, 0), QStringLiteral("127.0"));
        // Undo and redo each queue writes; the images agree only once those writes are done.
        rig.tickUntilWritten();
        QVERIFY(rig.simImage() == rig.consoleImage());

        // Changed since the last save: blue text, until the calibration is saved.
        QVERIFY(rig.map->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
        QVERIFY(!rig.map->model()->index(16, 16).data(Qt::ForegroundRole).isValid());
        // The saved baseline is replaced, so the changed marks and the whole undo history are
        // cleared.
        rig.tuneWindow.calibrationReplaced();
        QVERIFY(!rig.map->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
        QCOMPARE(rig.bench.undoStack().count(), 0);
    }

    void aHundredOperationsUndoneOneByOneReturnToTheStart()
    {
        WorkbenchRig rig;
        rig.monitorOnVe();
        const Image simStart = rig.simImage();
        QVERIFY(simStart == rig.consoleImage());
        // The cells only: the live marker moves with the frames meanwhile.
        rig.map->marker()->hide();
        // Clears the selection and the current cell before grabbing, so that highlight drawing
        // cannot make two grabs differ.
        const auto grabPlain = [&rig] {
            rig.map->selectionModel()->clear();
            rig.map->setCurrentIndex({});
            QCoreApplication::processEvents();
            return rig.map->grab().toImage();
        };
        const QImage shownStart = grabPlain();
        for (int k = 0; k < 100; ++k) {
            // The selection comes from k alone. The top is 0 to 12 and the bottom at most 3 rows
            // lower, so at most 15; the left is 0 to 12 and the right at most 2 columns further,
            // so at most 14. Every selection therefore fits the 17 x 17 map. For k = 5 the
            // selection is (5, 9) to (6, 11), and the operation is add 1.5.
            const int top = k % 13;
            const int left = (k * 7) % 13;
            rig.select(top, left, top + k % 4, left + k % 3);
            switch (k % 5) {
            case 0:
                rig.bench.add(1.5);
                break;
            case 1:
                rig.bench.percent(-7.0);
                break;
            case 2:
                rig.bench.fill(20.0 + k);
                break;
            case 3:
                rig.bench.add(-2.0);
                break;
            default:
                // This case pushes two operations, one of the reasons the undo count below is
                // checked with >= and not ==.
                rig.bench.interpolate(InterpolateAlong::Both);
                rig.bench.add(0.5);
                break;
            }
            // Zero to two ticks between operations, so that writes go out while later edits are
            // still being made.
            rig.tick(k % 3);
        }
        QVERIFY(rig.bench.undoStack().count() >= 100);
        rig.tickUntilWritten();
        QVERIFY(rig.simImage() == rig.consoleImage());
        QVERIFY(rig.simImage() != simStart);
        while (rig.bench.undoStack().canUndo()) {
            QTest::keyClick(rig.map, Qt::Key_Z, Qt::ControlModifier);
            // One tick per undo interleaves the undo writes with the frames, as the edits were.
            rig.tick(1);
        }
        rig.tickUntilWritten();
        QVERIFY(rig.consoleImage() == simStart);
        QVERIFY(rig.simImage() == simStart);
        QVERIFY(rig.tuneWindow.unconfirmedLabel()->text().isEmpty());
        // The map has to look exactly as it did at the start, not only hold the same bytes.
        QCOMPARE(grabPlain(), shownStart);
    }

    void typedCellsAndBlockAdjustsAreStepsToUndo()
    {
        WorkbenchRig rig;
        rig.monitorOnVe();
        const Image start = rig.simImage();
        const int steps = rig.bench.undoStack().count();
        const int writes = rig.imageWrites();
        // Typing a cell is one undo step and sends one write.
        rig.type(4, 4, QStringLiteral("61"));
        rig.tickUntilWritten();
        QCOMPARE(rig.imageWrites() - writes, 1); // the typed cell's own one-byte write
        rig.select(8, 2, 10, 6);
        // Ctrl+Up adjusts the 3-row block from row 8 to row 10 and sends one write for each row,
        // so 1 + 3 = 4 in total.
        QTest::keyClick(rig.map, Qt::Key_Up, Qt::ControlModifier);
        rig.tickUntilWritten();
        QCOMPARE(rig.imageWrites() - writes, 4); // and one per row of the block adjust
        QCOMPARE(rig.bench.undoStack().count(), steps + 2);
        QVERIFY(rig.simImage() == rig.consoleImage());
        QVERIFY(rig.simImage() != start);
        // The first undo takes back only the block adjust; the typed 61 remains.
        QTest::keyClick(rig.map, Qt::Key_Z, Qt::ControlModifier);
        rig.tickUntilWritten();
        QCOMPARE(rig.cell(4, 4), QStringLiteral("61.0"));
        // The second undo takes back the typed cell, and both images return to the start.
        QTest::keyClick(rig.map, Qt::Key_Z, Qt::ControlModifier);
        rig.tickUntilWritten();
        QVERIFY(rig.consoleImage() == start);
        QVERIFY(rig.simImage() == start);
        QTest::keyClick(rig.map, Qt::Key_Y, Qt::ControlModifier);
        rig.tickUntilWritten();
        QCOMPARE(rig.cell(4, 4), QStringLiteral("61.0"));
        QVERIFY(rig.simImage() == rig.consoleImage());
    }

    void aOneRowTableTakesTheSameOperationsAndUndo()
    {
        WorkbenchRig rig;
        rig.monitorOnVe();
        rig.tuneWindow.pageButton(TunePage::Tables)->click();
        // In a table grid, row 0 holds the axis labels and row 1 the values, and column 0 holds
        // the caption, so the values begin at column 1.
        QTableView* table = rig.tuneWindow.tableGrid(0);
        const Image start = rig.simImage();
        const QString last = table->model()->index(1, 17).data().toString();
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, 1));
        table->selectionModel()->select(
            QItemSelection(table->model()->index(1, 1), table->model()->index(1, 4)),
            QItemSelectionModel::ClearAndSelect);
        // The asker captures last by reference; last outlives every use in this test.
        rig.bench.setValueAsker([&last](const QString&, const QString&,
                                    std::function<void(double)> take) { take(last.toDouble()); });
        QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
        rig.tickUntilWritten();
        for (int c = 1; c <= 4; ++c)
            QCOMPARE(table->model()->index(1, c).data().toString(), last);
        QVERIFY(rig.simImage() != start);
        QVERIFY(rig.simImage() == rig.consoleImage());
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        // trimmed() drops the copy's trailing newline, leaving a single line of 4 tab-separated
        // values.
        QCOMPARE(QGuiApplication::clipboard()->text().trimmed(),
            QStringList(4, last).join(QLatin1Char('\t')));
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        rig.tickUntilWritten();
        QVERIFY(rig.simImage() == start);
        QVERIFY(rig.consoleImage() == start);
    }

    // A typed table cell keeps its own one-byte write and becomes a step to undo like a map's;
    // it is marked changed until the calibration is read from the logger and saved.
    void aTypedTableCellIsAStepToUndoAndMarkedUntilSaved()
    {
        WorkbenchRig rig;
        rig.monitorOnVe();
        rig.select(5, 5, 5, 5);
        // The map cell is changed here so that the save at the end can be shown to clear marks on
        // maps as well as on tables.
        rig.bench.add(3.0); // a map cell changed too
        rig.tuneWindow.pageButton(TunePage::Tables)->click();
        QTableView* table = rig.tuneWindow.tableGrid(1);
        // Waits until that write is done, so that start and the write count below include it.
        rig.tickUntilWritten();
        const Image start = rig.simImage();
        const int steps = rig.bench.undoStack().count();
        const int writes = rig.imageWrites();
        const QModelIndex cell = table->model()->index(1, 3);
        const QString before = cell.data().toString();
        QVERIFY(!cell.data(Qt::ForegroundRole).isValid());
        table->setFocus();
        table->setCurrentIndex(cell);
        QTest::keyClick(table, Qt::Key_4);
        auto* editor = table->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        QTest::keyClicks(editor, QStringLiteral("0"));
        QTest::keyClick(editor, Qt::Key_Return);
        // A table's editor commits Enter after the key has passed through it.
        QCoreApplication::processEvents();
        rig.tickUntilWritten();
        QVERIFY(cell.data().toString() != before);
        QCOMPARE(rig.imageWrites() - writes, 1);
        QCOMPARE(rig.bench.undoStack().count(), steps + 1);
        QVERIFY(rig.simImage() != start);
        QVERIFY(rig.simImage() == rig.consoleImage());
        QVERIFY(cell.data(Qt::ForegroundRole).isValid());
        // Only the typed cell is marked; its neighbour, which did not change, is not.
        QVERIFY(!table->model()->index(1, 4).data(Qt::ForegroundRole).isValid());

        table->setFocus();
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        rig.tickUntilWritten();
        // The undo is written to the logger as its own one-byte write, not only to the console.
        QCOMPARE(rig.imageWrites() - writes, 2); // the undo sends its byte too
        QCOMPARE(cell.data().toString(), before);
        QVERIFY(rig.simImage() == start);
        QVERIFY(rig.consoleImage() == start);
        // Back at the saved value, the mark goes even though the undo stack still holds the step.
        QVERIFY(!cell.data(Qt::ForegroundRole).isValid()); // as saved again
        QTest::keyClick(table, Qt::Key_Y, Qt::ControlModifier);
        rig.tickUntilWritten();
        QVERIFY(cell.data().toString() != before);
        QVERIFY(cell.data(Qt::ForegroundRole).isValid());
        QVERIFY(rig.simImage() == rig.consoleImage());

        // "Dnld/Save File": the calibration read back from the logger and saved is the one
        // nothing has changed since, on the tables and the maps alike.
        rig.tuneWindow.downloadButton()->click();
        QFileDialog* dialog = nullptr;
        for (int i = 0; i < 3000 && dialog == nullptr; ++i) {
            rig.tick(1);
            QCoreApplication::processEvents();
            dialog = rig.tuneWindow.findChild<QFileDialog*>();
        }
        QVERIFY(dialog != nullptr);
        // The name it proposes, in the test's own folder.
        dialog->setDirectory(rig.dir.path());
        // value(0) gives an empty string if nothing is selected, and the comparison that follows
        // then fails.
        const QString saved = dialog->selectedFiles().value(0);
        QCOMPARE(saved, rig.dir.filePath(QStringLiteral("CalFile.bin")));
        static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        QCoreApplication::processEvents();
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file holds the whole kCalBlockSize block; only its first kCalImageSize bytes are
        // compared with the console's image.
        QCOMPARE(bytes.size(), qsizetype(kCalBlockSize));
        const Image held = rig.consoleImage();
        QVERIFY(std::equal(
            held.begin(), held.end(), reinterpret_cast<const std::uint8_t*>(bytes.constData())));
        QVERIFY(!cell.data(Qt::ForegroundRole).isValid());
        QVERIFY(!rig.map->model()->index(5, 5).data(Qt::ForegroundRole).isValid());
        // A save empties the undo history and clears every changed mark.
        QCOMPARE(rig.bench.undoStack().count(), 0);
    }

    void heatMapInLightAndDarkPalettes()
    {
        WorkbenchRig rig;
        rig.monitorOnVe();
        rig.tuneWindow.heatMapBox()->click();
        QVERIFY(rig.bench.heatMap());
        const QAbstractItemModel* model = rig.map->model();
        // The highest cell is red, the lowest blue.
        QPoint high{0, 0};
        QPoint low{0, 0};
        for (int r = 0; r < 17; ++r) {
            for (int c = 0; c < 17; ++c) {
                const double v = rig.cell(r, c).toDouble();
                if (v > rig.cell(high.y(), high.x()).toDouble())
                    high = {c, r};
                if (v < rig.cell(low.y(), low.x()).toDouble())
                    low = {c, r};
            }
        }
        const QColor hot
            = model->index(high.y(), high.x()).data(Qt::BackgroundRole).value<QBrush>().color();
        const QColor cold
            = model->index(low.y(), low.x()).data(Qt::BackgroundRole).value<QBrush>().color();
        // Hue 0 is red and hue 240 is blue. The hot cell is light in the light palette, so dark
        // text stays readable on it.
        QCOMPARE(hot.hue(), 0);
        QCOMPARE(cold.hue(), 240);
        QVERIFY(hot.lightness() > 150);
        // Beside the heat: cells changed since the last save (blue text), cells differing from
        // a compared calibration, and a change the logger stored differently (amber).
        rig.select(2, 2, 3, 16);
        // Rows 2 and 3 become changed since the save, which gives them blue text.
        rig.bench.add(4.0);
        Image other = rig.consoleImage();
        // Flipping bits 0x30 is certain to change each byte. Index 17 * 4 + 2k is image row 4,
        // even columns 0 to 14, which the map shows as display row 12.
        for (int k = 0; k < 8; ++k)
            other[std::size_t(17 * 4 + 2 * k)]
                = std::uint8_t(other[std::size_t(17 * 4 + 2 * k)] ^ 0x30);
        rig.bench.compareWithImage(CalImage(other.data(), kCalImageSize), QStringLiteral("x"));
        rig.tickUntilWritten();
        // Display (6, 6) is image byte 17 * (16 - 6) + 6 = 176, so the logger stores the next
        // write to that cell differently and the console marks it as stored differently.
        rig.port.logger().faults().alterImageWriteAt = 17 * 10 + 6;
        rig.select(6, 6, 6, 6);
        rig.bench.add(1.0);
        rig.tickUntilWritten();
        rig.port.logger().faults().alterImageWriteAt = -1;
        QVERIFY(!rig.tuneWindow.unconfirmedLabel()->text().isEmpty());
        // The selection highlight is cleared so that every cell is measured in the colours the
        // model gives it.
        rig.map->selectionModel()->clear();
        QVERIFY(LeastContrast(*rig.map) >= 4.5);
        Screenshot(rig.tuneWindow, QStringLiteral("tune_heat_light"));

        // The dark palette is built from the light one, so any role not set here keeps its light
        // value.
        const QPalette light = QGuiApplication::palette();
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Button, QColor(50, 50, 50));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        const QColor deep
            = model->index(high.y(), high.x()).data(Qt::BackgroundRole).value<QBrush>().color();
        QCOMPARE(deep.hue(), 0);
        // In the dark palette the same red is darker, so light text stays readable on it.
        QVERIFY(deep.lightness() < 110);
        // The text stays readable: far from its background in lightness, in both palettes.
        QVERIFY(std::abs(dark.color(QPalette::Text).lightness() - deep.lightness()) > 120);
        QVERIFY(std::abs(light.color(QPalette::Text).lightness() - hot.lightness()) > 120);
        // The widgets take the new palette from the events it posts.
        QCoreApplication::processEvents();
        // The map now uses the dark palette's text colour, which shows the palette change reached
        // it.
        QCOMPARE(rig.map->palette().color(QPalette::Text), dark.color(QPalette::Text));
        QVERIFY(LeastContrast(*rig.map) >= 4.5);
        Screenshot(rig.tuneWindow, QStringLiteral("tune_heat_dark"));
        // The light palette is restored before the Ctrl+H checks.
        QApplication::setPalette(light);
        // Ctrl+H turns it off as the box does, and the box follows.
        rig.map->setFocus();
        QTest::keyClick(rig.map, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(!rig.bench.heatMap());
        QVERIFY(!rig.tuneWindow.heatMapBox()->isChecked());
        // With the heat map off, the hottest cell no longer has a background.
        QVERIFY(!model->index(high.y(), high.x()).data(Qt::BackgroundRole).isValid());
        QTest::keyClick(rig.map, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(rig.tuneWindow.heatMapBox()->isChecked());
    }

    void compareWithAFileAndTakeItsValues()
    {
        WorkbenchRig rig;
        rig.monitorOnVe();
        // The logger's calibration with three VE cells changed, saved as a file.
        std::array<std::uint8_t, kCalBlockSize> block{};
        // The copy covers the whole block, so the file has exactly the size of a calibration file.
        std::copy(rig.core->calibration.calBlock.begin(), rig.core->calibration.calBlock.end(),
            block.begin());
        // The top display row is image row 16, so display (r, c) is byte 17 * (16 - r) + c; (8, 8)
        // is 17 * 8 + 8 = 144. Flipping bit 0x10 is certain to change each byte.
        const std::array<int, 3> changed{17 * 16 + 0, 17 * 16 + 1, 17 * 8 + 8}; // (0,0) (0,1) (8,8)
        for (const int a : changed)
            block[std::size_t(a)] = std::uint8_t(block[std::size_t(a)] ^ 0x10);
        constexpr int kBoostCell3 = 1666 + 2; // "Boost DC vs RPM", third value
        // A fourth difference in a table, so that the count below covers more than the map on
        // show.
        block[kBoostCell3] = std::uint8_t(block[kBoostCell3] ^ 0x21);
        // If the file cannot be opened, nothing is written and the path is still returned.
        const auto writeFile = [&rig](const QString& name, const QByteArray& bytes) {
            const QString path = rig.dir.filePath(name);
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            return path;
        };
        const QString path = writeFile(QStringLiteral("other.bin"),
            QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
        // Files that hold no calibration say why, and compare nothing.
        const std::array<std::pair<QString, QString>, 3> refused{{
            {rig.dir.filePath(QStringLiteral("missing.bin")), QStringLiteral("Could not open")},
            {writeFile(QStringLiteral("short.bin"), QByteArray(100, 'x')),
                QStringLiteral("short.bin holds 100 bytes: a calibration file holds 8192")},
            {writeFile(QStringLiteral("noise.dat"), QByteArray(5000, 'Z')),
                QStringLiteral("noise.dat holds no calibration block")},
        }};
        for (const auto& [file, why] : refused) {
            // A refused file returns false, explains itself on the workbench line, and leaves no
            // comparison highlight behind.
            QVERIFY(!rig.bench.compareWith(file));
            QVERIFY2(rig.tuneWindow.workbenchLine()->text().startsWith(why),
                qPrintable(rig.tuneWindow.workbenchLine()->text()));
            QVERIFY(!rig.map->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
        }
        QVERIFY(rig.bench.compareWith(path));
        // Every map and table counts, whichever page is up.
        QCOMPARE(rig.tuneWindow.workbenchLine()->text(),
            QStringLiteral("4 cells differ from other.bin"));
        const QAbstractItemModel* model = rig.map->model();
        QVERIFY(model->index(0, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!model->index(0, 2).data(Qt::BackgroundRole).isValid());
        const QString tip = model->index(8, 8).data(Qt::ToolTipRole).toString();
        const QString theirs = QString::number(DecodeCalByte(block[17 * 8 + 8], 8), 'f', 1);
        // The tooltip gives this calibration's value first and the file's value second.
        QCOMPARE(tip,
            QStringLiteral("Here ") + rig.cell(8, 8) + QStringLiteral(", in other.bin ") + theirs);
        rig.select(0, 0, 0, 0);
        Screenshot(rig.tuneWindow, QStringLiteral("tune_compare"));

        // Take the values of the top row's two cells only.
        rig.select(0, 0, 1, 1);
        // Only the cells in the selection that differ are taken: (0, 0) and (0, 1). (8, 8) lies
        // outside the selection and stays highlighted.
        rig.bench.action(QStringLiteral("takeCompared"))->trigger();
        QVERIFY(!model->index(0, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!model->index(0, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY(model->index(8, 8).data(Qt::BackgroundRole).isValid());
        rig.tickUntilWritten();
        // Display row 0 is image row 16, so bytes 17 * 16 and 17 * 16 + 1 now hold the file's
        // values.
        QCOMPARE(rig.simImage()[17 * 16], block[17 * 16]);
        QCOMPARE(rig.simImage()[17 * 16 + 1], block[17 * 16 + 1]);
        QVERIFY(rig.simImage() == rig.consoleImage());

        // A table's differing cell: highlighted, both values in its tooltip, taken from its
        // context menu.
        rig.tuneWindow.pageButton(TunePage::Tables)->click();
        QTableView* table = rig.tuneWindow.tableGrid(1);
        const QModelIndex boost = table->model()->index(1, 3);
        QVERIFY(boost.data(Qt::BackgroundRole).isValid());
        QVERIFY(!table->model()->index(1, 4).data(Qt::BackgroundRole).isValid());
        QVERIFY2(boost.data(Qt::ToolTipRole)
                     .toString()
                     .startsWith(QStringLiteral("Here ") + boost.data().toString()
                         + QStringLiteral(", in other.bin ")),
            qPrintable(boost.data(Qt::ToolTipRole).toString()));
        // Tables offer their operations through a context menu instead of a tools button, and the
        // heat map action is not among them.
        QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
        QAction* take = rig.bench.action(QStringLiteral("takeCompared"));
        QVERIFY(table->actions().contains(take));
        QVERIFY(!table->actions().contains(rig.bench.action(QStringLiteral("heatMap"))));
        table->setFocus();
        table->setCurrentIndex(boost);
        table->selectionModel()->select(boost, QItemSelectionModel::ClearAndSelect);
        const int steps = rig.bench.undoStack().count();
        take->trigger();
        // Taking a compared value is itself one undo step.
        QCOMPARE(rig.bench.undoStack().count(), steps + 1);
        QVERIFY(!boost.data(Qt::BackgroundRole).isValid());
        rig.tickUntilWritten();
        QCOMPARE(rig.simImage()[kBoostCell3], block[kBoostCell3]);
        QVERIFY(rig.simImage() == rig.consoleImage());
        rig.tuneWindow.pageButton(TunePage::VE)->click();

        // Stopping the comparison clears the highlight that was left on (8, 8).
        rig.bench.stopComparing();
        QVERIFY(!model->index(8, 8).data(Qt::BackgroundRole).isValid());
    }
};

} // namespace
} // namespace th::guitest

QTEST_MAIN(th::guitest::TuneWorkbenchTest)
#include "tune_workbench_test.moc"
