// Two runs compared: a second log held as a ghost beside the store, aligned in time, drawn
// under the review charts, and read at the compare cursors A and B.
#include "file_bytes.h"
#include "frame/channel_catalogue.h"
#include "frame/converter.h"
#include "logfile/ghost_log.h"
#include "logfile/log_format.h"
#include "logfile/marker_file.h"
#include "logfile_save_fixture.h"
#include "record/chart_model.h"
#include "record/compare_table.h"
#include "record/frame_ring.h"
#include "record/frame_store.h"
#include "record/run_compare.h"
#include "record_test_fakes.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace th {
namespace {

using recordtest::kIntegratorByte;
using recordtest::kIntegratorChannel;
using recordtest::kLv8Byte;
using recordtest::kLv8Channel;
using recordtest::RecordingChartView;

// A record at ms reading lv8 on the LV8 channel and integrator on the integrator channel.
std::vector<std::uint8_t> TimedRecord(std::uint32_t ms, int lv8, int integrator)
{
    std::vector<std::uint8_t> r(kRecordSize, 0);
    for (std::size_t i = 0; i < 4; ++i)
        r[5 + i] = static_cast<std::uint8_t>(ms >> (24 - 8 * i));
    r[kLv8Byte] = static_cast<std::uint8_t>(lv8);
    r[kIntegratorByte] = static_cast<std::uint8_t>(integrator);
    return r;
}

// The main run: record i at 1000 + 50 i ms reads i and 200 - i. The ghost: record j at
// 5000 + 40 j ms reads 100 + j and 10 + j (its clock started elsewhere).
constexpr std::uint32_t kMainRecords = 600;
constexpr std::uint32_t kGhostRecords = 30;

std::vector<std::uint8_t> GhostRecords(std::uint32_t count = kGhostRecords)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t j = 0; j < count; ++j) {
        const auto r
            = TimedRecord(5000 + 40 * j, static_cast<int>(100 + j), static_cast<int>(10 + j));
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

class CompareTest : public ::testing::Test {
protected:
    CompareTest()
    {
        for (std::uint32_t i = 0; i < kMainRecords; ++i) {
            const auto r = TimedRecord(
                1000 + 50 * i, static_cast<int>(i % 256), 200 - static_cast<int>(i % 200));
            std::copy(r.begin(), r.end(), store.Record(i).begin());
        }
        store.SetRecordCount(kMainRecords);
    }

    Settings settings;
    ChannelCatalogue catalogue;
    Converter converter{settings};
    FrameStore store;
    RunCompare compare{catalogue, converter, store};
};

struct Aligned {
    double mainSeconds;
    double ghostSeconds;
    std::uint32_t mainRecord;
    std::optional<std::uint32_t> ghostRecord;
};

TEST_F(CompareTest, GhostRecordIsTheNearestInTimeAfterTheAlignment)
{
    compare.AdoptGhost(GhostRecords(), "ghost.dat");
    const Aligned rows[] = {
        {0, 0, 0, 0}, // both first records
        {0, 0, 1, 1}, // 0.05 s: 0.04 is nearer than 0.08
        {0, 0, 2, 2}, // 0.10 s: 0.08 and 0.12 as near, the earlier taken
        {0, 0, 3, 4}, // 0.15 s: 0.16
        {0, 0, 4, 5}, // 0.20 s exactly
        {0, 0, 23, 29}, // 1.15 s: 1.16 is the ghost's last record
        {0, 0, 24, std::nullopt}, // 1.20 s: after the ghost ended
        {1.0, 0.4, 20, 10}, // the chosen times stand side by side
        {1.0, 0.4, 31, 24}, // 1.55 s is 0.95 s into the ghost: 0.96
        {1.0, 0.4, 7, std::nullopt}, // 0.35 s is before the ghost began
        {0.2, 1.0, 4, 25}, // a ghost ahead of the main run
        {0, 0, kMainRecords, std::nullopt}, // past the store's count
    };
    for (const Aligned& row : rows) {
        compare.AlignOn(row.mainSeconds, row.ghostSeconds);
        EXPECT_EQ(compare.GhostRecordFor(row.mainRecord), row.ghostRecord)
            << "main " << row.mainRecord << " aligned " << row.mainSeconds << " on "
            << row.ghostSeconds;
    }
    compare.AlignOnTimeZero();
    EXPECT_EQ(compare.GhostRecordFor(4), 5u);
}

struct AtCursors {
    double mainSeconds;
    double ghostSeconds;
    std::uint32_t a;
    std::uint32_t b;
    // LV8 at A and B in each run, then the integrator's differences (ghost - main) at A and B.
    std::optional<float> mainA, ghostA, mainB, ghostB, integratorDiffA, integratorDiffB;
};

TEST_F(CompareTest, CursorsReadBothRunsAndTheirDifferences)
{
    compare.AdoptGhost(GhostRecords(), "ghost.dat");
    const AtCursors rows[] = {
        // Time zero: A at 0.20 s is ghost 5, B at 1.00 s ghost 25.
        {0, 0, 4, 20, 4, 105, 20, 125, 15 - 196.0f, 35 - 180.0f},
        // Aligned 1.0 on 0.4: A at 0.20 s has no ghost, B at 1.00 s is ghost 10.
        {1.0, 0.4, 4, 20, 4, std::nullopt, 20, 110, std::nullopt, 20 - 180.0f},
        // B past the store's count: no main value, so no difference either.
        {0, 0, 0, kMainRecords + 5, 0, 100, std::nullopt, std::nullopt, 10 - 200.0f, std::nullopt},
    };
    for (const AtCursors& row : rows) {
        compare.AlignOn(row.mainSeconds, row.ghostSeconds);
        compare.SetCursor(CompareCursor::A, row.a);
        compare.SetCursor(CompareCursor::B, row.b);
        const CompareReading a = compare.Reading(kLv8Channel, CompareCursor::A);
        const CompareReading b = compare.Reading(kLv8Channel, CompareCursor::B);
        EXPECT_EQ(a.main, row.mainA) << row.a;
        EXPECT_EQ(a.ghost, row.ghostA) << row.a;
        EXPECT_EQ(b.main, row.mainB) << row.b;
        EXPECT_EQ(b.ghost, row.ghostB) << row.b;
        EXPECT_EQ(
            compare.Reading(kIntegratorChannel, CompareCursor::A).difference, row.integratorDiffA);
        EXPECT_EQ(
            compare.Reading(kIntegratorChannel, CompareCursor::B).difference, row.integratorDiffB);
        const CompareReading span = compare.Span(kLv8Channel);
        EXPECT_EQ(span.main,
            row.mainB && row.mainA ? std::optional(*row.mainB - *row.mainA) : std::nullopt);
        EXPECT_EQ(span.ghost,
            row.ghostB && row.ghostA ? std::optional(*row.ghostB - *row.ghostA) : std::nullopt);
    }
}

TEST_F(CompareTest, TableShowsSecondsAndEachChartChannel)
{
    compare.AdoptGhost(GhostRecords(), "ghost.dat");
    compare.AlignOn(1.0, 0.4);
    compare.SetCursor(CompareCursor::A, 20);
    compare.SetCursor(CompareCursor::B, 31);
    const auto rows = CompareTable(
        compare, catalogue, {kLv8Channel, kIntegratorChannel, kLv8Channel, kLv8Channel});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].name, "Time s");
    const std::array<std::string, kCompareColumns> time{
        "1.000", "0.400", "-0.600", "1.550", "0.960", "-0.590", "0.550", "0.560"};
    EXPECT_EQ(rows[0].cells, time);
    EXPECT_EQ(rows[1].name, "Engine Load");
    const std::array<std::string, kCompareColumns> lv8{
        "20", "110", "90", "31", "124", "93", "11", "14"};
    EXPECT_EQ(rows[1].cells, lv8);
    EXPECT_EQ(rows[2].cells[2], "-160"); // integrator: ghost 20 - main 180
    compare.ClearGhost();
    const auto alone
        = CompareTable(compare, catalogue, {kLv8Channel, kLv8Channel, kLv8Channel, kLv8Channel});
    const std::array<std::string, kCompareColumns> mainOnly{"20", "", "", "31", "", "", "11", ""};
    EXPECT_EQ(alone[1].cells, mainOnly);
}

TEST_F(CompareTest, GhostIsDrawnDimmedUnderEachChartsReviewWindow)
{
    FrameRing ring;
    ChartModel charts({catalogue, converter, ring, store});
    std::array<RecordingChartView, kChartCount> views;
    charts.AttachViews({&views[0], &views[1], &views[2], &views[3]}, {});
    compare.AttachViews({&views[0], &views[1], &views[2], &views[3]});
    charts.AddFollower(compare);
    charts.Channels().SetChannels({kLv8Channel, kIntegratorChannel, kLv8Channel, kLv8Channel});
    charts.ShowScrollBar(static_cast<int>(kMainRecords) - kReviewWindow);
    charts.Scroll1Change(0, OperatingMode::Review);
    EXPECT_TRUE(views[0].ghost.empty()); // no ghost yet

    compare.AdoptGhost(GhostRecords(), "ghost.dat");
    ASSERT_EQ(views[0].ghost.size(), static_cast<std::size_t>(kReviewWindow));
    EXPECT_EQ(views[0].ghostX0, 0.0);
    EXPECT_EQ(views[0].ghost[4], 105.0f);
    EXPECT_EQ(views[1].ghost[4], 15.0f);
    EXPECT_TRUE(std::isnan(views[0].ghost[24])); // the ghost has ended: a gap

    compare.AlignOn(10.0, 0.0); // main record 200 beside the ghost's first
    charts.Scroll1Change(150, OperatingMode::Review);
    EXPECT_EQ(views[2].ghostX0, 150.0);
    EXPECT_TRUE(std::isnan(views[2].ghost[49]));
    EXPECT_EQ(views[2].ghost[50], 100.0f);
    EXPECT_EQ(views[2].ghost[55], 106.0f); // 0.25 s in: 0.24 is nearer than 0.28

    compare.SetCursor(CompareCursor::A, 160);
    EXPECT_EQ(views[3].cursorA, 160.0);
    EXPECT_FALSE(views[3].cursorB.has_value());

    charts.ClearCharts(); // the Monitor command: live lines only
    EXPECT_TRUE(views[0].ghost.empty());
    EXPECT_FALSE(views[0].cursorA.has_value());
    compare.AlignOnTimeZero(); // no window shown: nothing drawn
    EXPECT_TRUE(views[0].ghost.empty());
}

class GhostFileTest : public CompareTest {
protected:
    std::filesystem::path WriteLog(const std::string& name, std::uint32_t records)
    {
        std::vector<std::uint8_t> bytes(kLogHeaderSize, 0);
        const auto body = GhostRecords(records);
        bytes.insert(bytes.end(), body.begin(), body.end());
        const auto path = dir / name;
        filetest::WriteAll(path, bytes);
        return path;
    }

    logtest::TempDir dir;
};

TEST_F(GhostFileTest, ALogLoadsAsTheGhostAlignedOnTimeZero)
{
    compare.AdoptGhost(GhostRecords(3), "old.dat");
    compare.AlignOn(2.0, 0.0);
    const GhostLoad load = LoadGhostLog(WriteLog("second run.dat", kGhostRecords), compare);
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(load.message, "");
    EXPECT_EQ(compare.GhostName(), "second run.dat");
    EXPECT_EQ(compare.Ghost().Count(), kGhostRecords);
    EXPECT_EQ(compare.GhostAnchor(), 0.0);
    EXPECT_EQ(compare.GhostValue(kLv8Channel, 4), 105.0f);
}

// A marker in each run (the ghost's from the file beside its log) stands side by side.
TEST_F(GhostFileTest, TheRunsAlignOnAMarkerOfEach)
{
    const auto log = WriteLog("lap.dat", kGhostRecords);
    ASSERT_TRUE(
        KeepMarkerFile(log, std::vector<EventMarker>{{10, 5.4, MarkerKind::User, "gate"}}).ok);
    ASSERT_TRUE(LoadGhostLog(log, compare).loaded);
    ASSERT_EQ(compare.GhostMarkers().size(), 1u);
    EXPECT_EQ(compare.GhostMarkers()[0].text, "gate");

    EXPECT_TRUE(compare.AlignOnRecords(20, compare.GhostMarkers()[0].record));
    EXPECT_DOUBLE_EQ(compare.MainAnchor(), 1.0); // 20 records of 50 ms
    EXPECT_DOUBLE_EQ(compare.GhostAnchor(), 0.4); // 10 of 40 ms
    EXPECT_EQ(compare.GhostRecordFor(20), 10u);
    EXPECT_EQ(compare.GhostRecordFor(31), 24u);

    EXPECT_FALSE(compare.AlignOnRecords(kMainRecords, 0)) << "beyond the main run";
    EXPECT_FALSE(compare.AlignOnRecords(0, kGhostRecords)) << "beyond the ghost";
    EXPECT_DOUBLE_EQ(compare.MainAnchor(), 1.0) << "the alignment kept";
    compare.ClearGhost();
    EXPECT_TRUE(compare.GhostMarkers().empty());
}

TEST_F(GhostFileTest, ABadFileLeavesBothRunsAsTheyWere)
{
    compare.AdoptGhost(GhostRecords(), "kept.dat");
    compare.AlignOn(1.0, 0.4);
    const std::vector<std::uint8_t> mainBefore(store.Bytes().begin(),
        store.Bytes().begin() + static_cast<std::ptrdiff_t>(kMainRecords * kRecordSize));
    filetest::WriteAll(dir / "note.dat", {'h', 'e', 'l', 'l', 'o'});
    struct Bad {
        std::filesystem::path path;
        std::string message;
    };
    const Bad rows[] = {
        {dir / "missing.dat", "No such file: missing.dat"},
        {dir / "note.dat", "note.dat is not a log file: no ghost loaded"},
        {WriteLog("empty.dat", 0), "empty.dat holds no frames: no ghost loaded"},
        {dir.path(), ""}, // a folder: the system's own reason
    };
    for (const Bad& row : rows) {
        const GhostLoad load = LoadGhostLog(row.path, compare);
        EXPECT_FALSE(load.loaded) << row.path;
        if (!row.message.empty())
            EXPECT_EQ(load.message, row.message);
        else
            EXPECT_NE(load.message, "");
        EXPECT_EQ(compare.GhostName(), "kept.dat");
        EXPECT_EQ(compare.Ghost().Count(), kGhostRecords);
        EXPECT_EQ(compare.MainAnchor(), 1.0);
    }
    EXPECT_EQ(store.RecordCount(), kMainRecords);
    EXPECT_TRUE(std::equal(mainBefore.begin(), mainBefore.end(), store.Bytes().begin()));
}

} // namespace
} // namespace th
