// The tuning loop on virtual time: the simulated engine's true VE is 12 % above the calibration
// in a band of rows; a covering drive is recorded, analysed, the proposal written to the logger
// through the grid writes, and the drive recorded again.
#include "fake_port.h"
#include "file_bytes.h"
#include "log_tool.h"
#include "quiet_view.h"

#include "app/console_core.h"
#include "base/atomic_file.h"
#include "logfile/log_writer.h"
#include "sim/covering_drive.h"
#include "sim/sim_serial_port.h"
#include "tune/grid_writes.h"
#include "tune/link_tune_link.h"
#include "tune/tune_writes.h"
#include "tune/ve_analysis.h"
#include "tune/ve_table_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace th {
namespace {

namespace fs = std::filesystem;
using linktest::FakePump;
using linktest::QuietSound;
using linktest::RecordingShell;

using linktest::kTickMs;

SimOptions TrueVeOptions()
{
    SimOptions o;
    o.trueVe = builtInTrueVe();
    o.coveringDrive = true;
    return o;
}

// Over the cells the first analysis found enough records for: the mean of |mixture error|,
// the weighted mean of actual over target with the closed loop's share taken out.
double MeanError(const VeProposal& cells, const VeProposal& measured)
{
    double sum = 0;
    int count = 0;
    for (std::size_t k = 0; k < cells.cells.size(); ++k) {
        if (!cells.cells[k].adjusted)
            continue;
        sum += std::abs(measured.cells[k].ratio - 1.0);
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

class VeClosedLoopTest : public testing::Test {
protected:
    VeClosedLoopTest()
        : dir(fs::temp_directory_path() / ("th_ve_loop_" + std::to_string(std::random_device{}())))
        , port(TrueVeOptions(), clock, pump)
        , core({port, clock, shell, sound, view}, dir / "console.INI")
    {
        fs::create_directories(dir);
        core.journal.SetFolder(dir / "journal");
        core.exitRecovery.SetFolder(dir / "recovery");
        core.session.ReadSettings(true);
        core.session.ReviewCommand();
    }
    ~VeClosedLoopTest() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void tick(int count)
    {
        for (int i = 0; i < count; ++i) {
            core.link.PollLogger();
            gridWrites.frameShown();
            clock.advance(kTickMs);
        }
    }
    // The Monitor command and the ticks its port search takes.
    void startMonitoring()
    {
        core.session.MonitorCommand();
        for (int k = 0; k < 10 && core.session.mode() != OperatingMode::Monitoring; ++k)
            tick(1);
    }
    // One pass of the covering drive recorded; the records in the store.
    void recordPass()
    {
        startMonitoring();
        tick(20);
        core.session.RecordCommand();
        tick(static_cast<int>(CoveringDrive::kLoopMs / kTickMs));
        core.session.ReviewCommand();
    }
    [[nodiscard]] std::span<const std::uint8_t> records() const
    {
        return core.store.Bytes().first(core.store.RecordCount() * kRecordSize);
    }
    [[nodiscard]] CalImage image() const
    {
        return CalImage(core.calibration.calBlock.data(), kCalImageSize);
    }
    [[nodiscard]] VeProposal analyse() const
    {
        VeAnalysis analysis(image());
        analysis.addLog(records(), core.settings);
        return analysis.proposal();
    }
    [[nodiscard]] const CalibrationImage& loggerImage() { return port.logger().calibrationImage(); }

    fs::path dir;
    VirtualClock clock;
    FakePump pump;
    RecordingShell shell;
    linktest::QuietSessionView view;
    QuietSound sound;
    SimSerialPort port;
    ConsoleCore core;
    LinkTuneLink tuneLink{core.link};
    TuneWrites writes{tuneLink, core.calibration};
    GridWrites gridWrites{core.calibration, writes};
};

TEST_F(VeClosedLoopTest, OneCorrectionTakesThreeQuartersOfTheErrorAway)
{
    recordPass();
    ASSERT_TRUE(core.calibration.calLoaded);
    ASSERT_GT(core.store.RecordCount(), 5000u);
    const CalibrationImage before = loggerImage();
    const VeProposal first = analyse();
    ASSERT_GT(first.adjustedCount(), 120u) << VeCountsText(first);
    // The band reads lean and is raised by about 12 %; rows well away from it stay.
    EXPECT_NEAR(first.at(5, 8).ratio, 1.12, 0.01);
    EXPECT_NEAR(first.at(5, 8).changePercent(), 12.0, 1.0);
    EXPECT_NEAR(first.at(10, 8).ratio, 1.0, 0.002);

    // The tool proposes the same from the log saved.
    LogHeader header = LogHeader::Initial();
    header.SetCalibrationFlag(true);
    ASSERT_TRUE(WriteLogFile(dir / "pass.dat", header, core.calibration.calBlock, records()).ok);
    ASSERT_TRUE(WriteFileAtomically(dir / "none.ini", {}).ok);
    const std::vector<std::string> args{"ve-analyze", (dir / "pass.dat").string(), "--settings",
        (dir / "none.ini").string(), "--out", (dir / "new.bin").string()};
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(log_tool::Run(views, out, err), 0) << err.str();
    const std::vector<std::uint8_t> toolCal = filetest::ReadAll(dir / "new.bin");
    for (std::size_t k = 0; k < first.cells.size(); ++k)
        ASSERT_EQ(toolCal[k], first.cells[k].newByte) << "cell " << k;

    // Applied through the grid writes while monitoring, row by row between frames.
    startMonitoring();
    tick(20);
    const GridEdit edit = VeProposalEdit(first, image(), CalGrid::map(0).whole());
    ASSERT_GT(gridWrites.apply(edit), 0);
    tick(400);
    ASSERT_EQ(gridWrites.rowWritesWaiting(), 0);
    ASSERT_EQ(writes.unconfirmedCount(), 0);
    core.session.ReviewCommand();
    for (std::size_t k = 0; k < first.cells.size(); ++k) {
        ASSERT_EQ(loggerImage()[k], first.cells[k].newByte) << "cell " << k;
        if (!first.cells[k].adjusted) {
            ASSERT_EQ(loggerImage()[k], before[k]) << "without enough weight: unchanged";
        }
    }
    EXPECT_TRUE(std::equal(before.begin() + 289, before.end(), loggerImage().begin() + 289))
        << "only VE";

    recordPass();
    const VeProposal second = analyse();
    const double errorBefore = MeanError(first, first);
    const double errorAfter = MeanError(first, second);
    RecordProperty("mean_error_before", std::to_string(errorBefore));
    RecordProperty("mean_error_after", std::to_string(errorAfter));
    RecordProperty("cells_adjusted", std::to_string(first.adjustedCount()));
    RecordProperty("records", std::to_string(first.counts.records));
    EXPECT_GT(errorBefore, 0.02);
    EXPECT_LE(errorAfter, errorBefore * 0.25) << errorBefore << " -> " << errorAfter;
}

} // namespace
} // namespace th
