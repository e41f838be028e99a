// The VE analysis in the console: a recorded stretch of the covering drive on the simulated
// engine with a true VE, analysed from the tune window, drawn over the VE map, and the
// selection applied through the map editor's undo stack to the logger.
#include "console_rig.h"

#include "app/console_core.h"
#include "sim/sim_serial_port.h"
#include "tune/ve_analysis.h"
#include "ui/app/main_window.h"
#include "ui/tune/map_workbench.h"
#include "ui/tune/tune_controller.h"
#include "ui/tune/tune_map_editor.h"
#include "ui/tune/tune_window.h"
#include "ui/tune/ve_analysis_window.h"
#include "ui/tune/ve_proposal_overlay.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace th::guitest {
namespace {

SimOptions TrueVeEngine()
{
    SimOptions o;
    o.trueVe = builtInTrueVe();
    o.coveringDrive = true;
    return o;
}

struct VeRig : ConsoleRig {
    std::unique_ptr<TuneController> tune;

    VeRig()
        : ConsoleRig(TrueVeEngine())
    {
        tune = std::make_unique<TuneController>(*core, shell, window, controller);
    }
    ~VeRig() { tune.reset(); }
    [[nodiscard]] std::span<const std::uint8_t> records() const
    {
        return std::span<const std::uint8_t>(core->store.Bytes())
            .first(core->store.RecordCount() * kRecordSize);
    }
    [[nodiscard]] std::uint8_t simByte(std::size_t k)
    {
        return port.logger().calibrationImage()[k];
    }
};

class VeAnalysisTest : public QObject {
    Q_OBJECT
private slots:
    void theProposalIsDrawnOverVeAndTheSelectionAppliedAndUndone()
    {
        VeRig rig;
        rig.startMonitoring();
        rig.tick(40);
        QVERIFY(rig.core->calibration.calLoaded);
        // 35 to 95 kPa of the covering drive: from below the band into it.
        rig.core->session.RecordCommand();
        rig.tick(2400);
        rig.core->session.ReviewCommand();

        TfrmTune& tuneWindow = rig.tune->tuneWindow();
        rig.window.tuneButton()->click();
        tuneWindow.pageButton(TunePage::VE)->click();
        VeAnalysisWindow& ve = rig.tune->veAnalysisWindow();
        ve.show();
        ve.analyseButton()->click();
        const auto& shown = ve.overlay().proposal();
        QVERIFY(shown.has_value());
        QVERIFY(ve.overlay().isVisible());
        QVERIFY(ve.summary()->text().contains(QStringLiteral("records")));

        // The same proposal as the core's, and as the tool's, on the same log and calibration.
        const CalImage image(rig.core->calibration.calBlock.data(), kCalImageSize);
        VeAnalysis analysis(image);
        analysis.addLog(rig.records(), rig.core->settings);
        const VeProposal expected = analysis.proposal();
        QVERIFY(expected.adjustedCount() > 40);
        for (std::size_t k = 0; k < expected.cells.size(); ++k) {
            QCOMPARE(shown->cells[k].newByte, expected.cells[k].newByte);
            QCOMPARE(shown->cells[k].weight, expected.cells[k].weight);
        }
        // Row 5 (95 kPa) is in the band: about 12 % more.
        QVERIFY(qAbs(expected.at(5, 8).changePercent() - 12.0) < 1.0);
        Screenshot(tuneWindow, ve);

        // Applied while monitoring, through the map editor's undo stack.
        std::array<std::uint8_t, 289> before{};
        for (std::size_t k = 0; k < before.size(); ++k)
            before[k] = rig.simByte(k);
        rig.startMonitoring();
        rig.tick(20);
        MapEditor* map = tuneWindow.mapEditor();
        map->setFocus();
        map->selectAll();
        QUndoStack& undo = tuneWindow.workbench().undoStack();
        const int steps = undo.count();
        ve.applyButton()->click();
        QCOMPARE(undo.count(), steps + 1);
        QCOMPARE(undo.undoText(), QStringLiteral("Apply the VE proposal"));
        tickUntilWritten(rig);
        for (std::size_t k = 0; k < before.size(); ++k)
            QCOMPARE(rig.simByte(k), expected.cells[k].newByte);
        undo.undo();
        tickUntilWritten(rig);
        for (std::size_t k = 0; k < before.size(); ++k)
            QCOMPARE(rig.simByte(k), before[k]);
    }

private:
    static void tickUntilWritten(VeRig& rig)
    {
        for (int i = 0; i < 5000
             && (rig.tune->parts().gridWrites.rowWritesWaiting() > 0
                 || rig.core->link.blockWritesWaiting());
             ++i)
            rig.tick(1);
        rig.tick(2);
    }
    // For a person to look at when TALLYHAWK_SCREENSHOT_DIR names a folder.
    static void Screenshot(QWidget& tune, QWidget& ve)
    {
        const QString dir = qEnvironmentVariable("TALLYHAWK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        tune.grab().save(dir + QStringLiteral("/ve_proposal.png"));
        ve.grab().save(dir + QStringLiteral("/ve_analysis_window.png"));
    }
};

} // namespace
} // namespace th::guitest

QTEST_MAIN(th::guitest::VeAnalysisTest)
#include "ve_analysis_test.moc"
