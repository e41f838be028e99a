// The recording kept at exit, over the whole core on the in-process simulated logger: only a
// log that is recorded and unsaved is kept, the port is not read for it, the folder keeps the
// ten newest, and the notice is given once.
#include "core_on_sim.h"

#include "command/console_view.h"
#include "logfile/exit_recovery.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>

namespace th {
namespace {

namespace fs = std::filesystem;

// A view whose page and file actions all do nothing and whose current page is always 0, so the
// command layer can be attached and shut down without any window.
class StillView final : public ConsoleView {
public:
    int currentPage() const override { return 0; }
    void showPage(int) override { }
    void stopTimers() override { }
    void quit() override { }
    void saveLog() override { }
    void loadLog() override { }
    void saveSnapshot() override { }
    void quickSaveSettings() override { }
};

class ExitRecoveryTest : public linktest::CoreOnSim<linktest::QuietSessionView> {
protected:
    // Each process gets its own folder, named by its id, cleared before use so files left by an
    // earlier run can't be counted, and removed again by the destructor.
    ExitRecoveryTest()
        : folder(fs::temp_directory_path() / ("th_recovery_" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        core.exitRecovery.SetFolder(folder);
        core.commands.attach(pages);
    }
    ~ExitRecoveryTest() override { fs::remove_all(folder); }

    // Monitoring runs 20 ticks first so frames exist when recording starts; the 20 recorded ticks
    // then leave records in the store for the exit to keep.
    void record()
    {
        core.session.MonitorCommand();
        tick(20);
        core.session.RecordCommand();
        tick(20);
    }
    // The error_code form of the iterator turns a missing folder into an empty set rather than an
    // exception, which the test where nothing is kept depends on.
    [[nodiscard]] std::set<std::string> files() const
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder;
    StillView pages;
};

TEST_F(ExitRecoveryTest, AnUnsavedRecordingIsKeptWithoutReadingThePort)
{
    record();
    core.session.ReviewCommand();
    ASSERT_EQ(core.session.statusState(), StatusState::Recorded);
    // Counters taken before Shutdown: any command sent to the logger, or any reopening of the port
    // while the log is kept, would change them.
    const auto reads = port.logger().counters().commands;
    const int opens = port.openCount();
    ASSERT_TRUE(core.commands.Shutdown());
    EXPECT_EQ(port.logger().counters().commands, reads) << "no command reached the logger";
    EXPECT_EQ(port.openCount(), opens);
    ASSERT_TRUE(core.exitRecovery.Outcome().has_value());
    ASSERT_TRUE(core.exitRecovery.Outcome()->ok);
    EXPECT_EQ(core.exitRecovery.FailureText(), "");
    const std::string kept = core.exitRecovery.Outcome()->fileName;
    // The kept file holds a fixed 1024 + 8192 bytes ahead of 128 bytes per stored record.
    EXPECT_EQ(fs::file_size(kept), 1024 + 8192 + core.store.RecordCount() * 128u);
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded) << "the log itself is unchanged";

    // The notice names the kept file's path, and taking it clears it.
    const auto notice = core.exitRecovery.TakeNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_NE(notice->find(kept), std::string::npos);
    EXPECT_FALSE(core.exitRecovery.TakeNotice().has_value()) << "once";
}

TEST_F(ExitRecoveryTest, NothingIsKeptWithoutAnUnsavedRecording)
{
    core.session.MonitorCommand();
    tick(20);
    ASSERT_TRUE(core.commands.Shutdown());
    EXPECT_FALSE(core.exitRecovery.Outcome().has_value()) << "monitoring only";
    EXPECT_TRUE(files().empty());
}

TEST_F(ExitRecoveryTest, TheFolderKeepsTheTenNewest)
{
    fs::create_directories(folder);
    // Twelve older recordings plus the new one make thirteen, so keeping ten removes the three
    // whose names sort first; mine.dat lacks the Recording- prefix and is neither counted nor
    // removed.
    for (int day = 10; day < 22; ++day)
        std::ofstream(folder / ("Recording-202601" + std::to_string(day) + "-120000.dat")) << "x";
    std::ofstream(folder / "mine.dat") << "x";
    record();
    ASSERT_TRUE(core.commands.Shutdown());
    const std::set<std::string> left = files();
    EXPECT_EQ(left.count("mine.dat"), 1u) << "other files stay";
    EXPECT_EQ(left.count("Recording-20260110-120000.dat"), 0u);
    EXPECT_EQ(left.count("Recording-20260111-120000.dat"), 0u);
    EXPECT_EQ(left.count("Recording-20260112-120000.dat"), 0u);
    EXPECT_EQ(left.count("Recording-20260113-120000.dat"), 1u);
    std::size_t recordings = 0;
    for (const auto& name : left)
        recordings += name.starts_with("Recording-") ? 1 : 0;
    EXPECT_EQ(recordings, kRecoveryFilesKept);
    EXPECT_EQ(left.count(fs::path(core.exitRecovery.Outcome()->fileName).filename().string()), 1u);
}

TEST(RecoveryFileName, SortsInTimeOrderAndTakesUniversalTime)
{
    // The added 3661 seconds are one hour, one minute and one second, which appear as 010101 in
    // the name.
    const auto at = std::chrono::system_clock::from_time_t(1767225600 + 3661); // 2026-01-01
    EXPECT_EQ(RecoveryFileName(at), "Recording-20260101-010101.dat");
}

} // namespace
} // namespace th
