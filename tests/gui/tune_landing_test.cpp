// Edits that provably land, over the whole console on the simulated logger: the status line
// counts what waits and what the logger did not confirm, and a connect to a logger whose
// calibration changed behind the console's back shows the difference and its three ways on.
#include "gui/console_rig.h"

#include "tune/grid_ops.h"
#include "tune/grid_writes.h"
#include "ui/app/file_chooser.h"
#include "ui/tune/connect_difference_window.h"
#include "ui/tune/tune_controller.h"
#include "ui/tune/tune_map_editor.h"
#include "ui/tune/tune_window.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <fstream>
#include <iterator>

namespace th::guitest {
namespace {

using Block = KeptCalibration::Block;

// tuneWindow and difference are bound from tune, which is declared before them, so tune is built
// first.
struct LandingRig : ConsoleRig {
    TuneController tune{*core, shell, window, controller};
    TfrmTune& tuneWindow = tune.tuneWindow();
    ConnectDifferenceWindow& difference = tune.differenceWindow();

    // Kept calibrations are written to the rig's own folder, where the test reads kFileName back.
    LandingRig() { tune.setDataFolder(ToFsPath(dir.path())); }

    void monitor()
    {
        core->session.MonitorCommand();
        tick(40);
        QVERIFY(core->calibration.calLoaded);
    }
    void review() { core->session.ReviewCommand(); }
    [[nodiscard]] ChangeLedger& ledger() { return tune.parts().writes.ledger(); }
    // Ticks one step at a time until nothing waits in the ledger, giving up after 5000 steps. It
    // then processes events so the labels show the result.
    void tickUntilSettled()
    {
        for (int i = 0; i < 5000 && ledger().waitingCount() > 0; ++i)
            tick(1);
        QCoreApplication::processEvents();
    }
    [[nodiscard]] QString status() const { return tuneWindow.unconfirmedLabel()->text(); }
    // Compares the simulated logger's whole image with the block's first bytes of the same length.
    [[nodiscard]] bool simHolds(const Block& block)
    {
        const auto& sim = port.logger().calibrationImage();
        return std::equal(sim.begin(), sim.end(), block.begin());
    }
    [[nodiscard]] Block held() const { return HeldBlock(core->calibration); }
    // Fills a rectangle of the VE map in the console's held block through the grid writes. The
    // result of apply is discarded.
    void fillVe(const GridRect& rect, double value)
    {
        const CalGrid ve = CalGrid::map(0);
        const CalImage image(core->calibration.calBlock.data(), kCalImageSize);
        (void)tune.parts().gridWrites.apply(FillSelection(ve, image, rect, value));
    }
};

// Returns a zeroed block unless the file's size equals the block's exactly.
Block FileBlock(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    Block block{};
    if (bytes.size() == block.size())
        std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

class TuneLandingTest : public QObject {
    Q_OBJECT
private slots:
    void theStatusLineCountsWaitingAndNotConfirmed()
    {
        LandingRig rig;
        rig.monitor();
        rig.tune.showTuneWindow();
        rig.tuneWindow.pageButton(TunePage::VE)->click();
        const CalGrid ve = CalGrid::map(0);
        // The simulated logger now stores a different byte when the byte of cell (2, 3) is
        // written.
        rig.port.logger().faults().alterImageWriteAt = ve.address(2, 3);
        // Rows 2 to 4 across columns 0 to 16: 3 by 17, which is 51 cells.
        rig.fillVe({2, 0, 4, 16}, 47.0); // three rows, 51 cells
        // Twelve ticks are too few for all 51 writes to land, so some still wait.
        rig.tick(12);
        QCoreApplication::processEvents();
        QVERIFY2(
            rig.status().contains(QStringLiteral(" changes waiting")), qPrintable(rig.status()));
        // Once landed: the byte the logger stored differently is the one left.
        rig.tickUntilSettled();
        QCOMPARE(rig.status(),
            QStringLiteral("1 change not confirmed by the logger: the window shows it, the "
                           "logger may not hold it"));
        // -1 ends the fault. The second fill then waits while the earlier unconfirmed byte is
        // still counted.
        rig.port.logger().faults().alterImageWriteAt = -1;
        rig.fillVe({6, 0, 8, 16}, 52.0);
        rig.tick(12);
        QCoreApplication::processEvents();
        QVERIFY2(rig.status().endsWith(QStringLiteral(" changes waiting, 1 not confirmed")),
            qPrintable(rig.status()));
        // Row 2, column 3 is the cell whose byte the logger stored differently.
        const QModelIndex failed = rig.tuneWindow.mapEditor()->model()->index(2, 3);
        QVERIFY2(failed.data(Qt::ToolTipRole)
                     .toString()
                     .startsWith(QStringLiteral("Not confirmed: sent ")),
            qPrintable(failed.data(Qt::ToolTipRole).toString()));
        Screenshot(rig.tuneWindow, QStringLiteral("tune_status_line"));
        // Lets the second fill land before the rig is torn down.
        rig.tickUntilSettled();
    }

    void aReconnectShowsTheDifferenceAndEachChoiceDoesWhatItSays()
    {
        LandingRig rig;
        rig.monitor();
        // Nothing kept yet: nothing to differ from.
        QVERIFY(!rig.difference.isVisible());
        rig.tune.showTuneWindow();
        rig.tuneWindow.pageButton(TunePage::VE)->click();
        const CalGrid ve = CalGrid::map(0);
        // Three scattered VE bytes that the other tool changes.
        const std::array<int, 3> changed{ve.address(1, 1), ve.address(5, 9), ve.address(16, 16)};
        // The same rig goes through all three choices. Each round keeps what is held, leaves
        // monitoring, changes the logger, reconnects and then makes one choice.
        for (const char* choice : {"keep", "send", "save"}) {
            // Writes the held block to kFileName in the data folder; the next connect compares
            // against that file.
            rig.tune.keepHeld();
            const Block console = rig.held();
            QVERIFY(FileBlock(ToFsPath(rig.dir.filePath(KeptCalibration::kFileName))) == console);
            rig.review();
            // Another tool changes the logger meanwhile.
            for (int a : changed)
                rig.port.logger().changeImageByte(std::size_t(a),
                    std::uint8_t(rig.port.logger().calibrationImage()[std::size_t(a)] + 7));
            rig.monitor();
            QVERIFY(rig.difference.isVisible());
            // All three changed bytes are counted.
            QCOMPARE(rig.difference.countLabel()->text(),
                QStringLiteral("The logger's calibration differs from the one this console "
                               "last held: 3 bytes"));
            const QModelIndex cell = rig.tuneWindow.mapEditor()->model()->index(5, 9);
            // The changed cell (5, 9) is highlighted, and its tooltip mentions the last kept
            // value. The unchanged cell (3, 3) has no highlight.
            QVERIFY(cell.data(Qt::BackgroundRole).isValid());
            QVERIFY(cell.data(Qt::ToolTipRole).toString().contains(QStringLiteral("last")));
            QVERIFY(!rig.tuneWindow.mapEditor()
                         ->model()
                         ->index(3, 3)
                         .data(Qt::BackgroundRole)
                         .isValid());
            // What the logger now holds: the kept block with the three changed bytes.
            Block logger = console;
            for (int a : changed)
                logger[std::size_t(a)] = rig.port.logger().calibrationImage()[std::size_t(a)];
            // The window holds the logger's meanwhile.
            QVERIFY(rig.held() == logger);
            if (QByteArray(choice) == "keep") {
                Screenshot(rig.tuneWindow, QStringLiteral("tune_connect_difference"));
                Screenshot(rig.difference, QStringLiteral("tune_connect_difference_choices"));
                // Keep leaves both the window and the logger with the logger's bytes.
                rig.difference.keepButton()->click();
                QVERIFY(rig.held() == logger);
                QVERIFY(rig.simHolds(logger));
            } else if (QByteArray(choice) == "send") {
                // Send puts the kept block back into the window at once. After the writes land,
                // the logger holds it and each changed address is verified in the ledger.
                rig.difference.sendButton()->click();
                QVERIFY(rig.held() == console);
                rig.tickUntilSettled();
                QVERIFY(rig.simHolds(console));
                for (int a : changed)
                    QCOMPARE(rig.ledger().imageMark(a).state, ChangeState::Verified);
            } else {
                const auto chosen = ToFsPath(rig.dir.filePath(QStringLiteral("both.bin")));
                // Save writes two files whose names BothFileNames derives from the chosen path.
                // The window keeps the logger's bytes.
                rig.tune.saveBothTo(chosen);
                const auto [loggerFile, consoleFile] = BothFileNames(chosen);
                QVERIFY(FileBlock(loggerFile) == logger);
                QVERIFY(FileBlock(consoleFile) == console);
                QVERIFY(rig.held() == logger);
            }
            // Whatever the choice, the difference window closes and the highlight is cleared.
            QVERIFY(!rig.difference.isVisible());
            QVERIFY(!rig.tuneWindow.mapEditor()
                         ->model()
                         ->index(5, 9)
                         .data(Qt::BackgroundRole)
                         .isValid());
            // Keeps what is held now, so the next round compares against it.
            rig.tune.keepHeld();
            QVERIFY(
                FileBlock(ToFsPath(rig.dir.filePath(KeptCalibration::kFileName))) == rig.held());
        }
    }
};

} // namespace
} // namespace th::guitest

QTEST_MAIN(th::guitest::TuneLandingTest)
#include "tune_landing_test.moc"
