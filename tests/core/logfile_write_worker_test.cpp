// Saves whose files are written elsewhere, over the whole core on the in-process simulated
// logger: the writer here holds every write until the test lets it run, so what the user sees
// before and after the disk's part can be told apart.
#include "core_on_sim.h"

#include "base/file_writes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace th {
namespace {

namespace fs = std::filesystem;

// A FileWriter that queues every write with its completion callback instead of running it, so a
// test can check what the user sees before the disk's part and then run the queue with runAll.
class HeldWrites final : public FileWriter {
public:
    void write(Work work, Done done) override
    {
        held.push_back({std::move(work), std::move(done)});
    }
    // The time limit is ignored: the call is counted, then either the whole queue runs and done is
    // reported, or, with diskAnswers false, the writes are reported as not ended.
    bool finish(std::chrono::milliseconds) override
    {
        ++finishCalls;
        if (!diskAnswers)
            return false;
        runAll();
        return true;
    }
    [[nodiscard]] bool pending() const override { return !held.empty(); }
    // In order, and those handed over meanwhile too.
    void runAll()
    {
        // Each write is taken off the queue before it runs, so pending() is already false during
        // the last callback, and the loop re-reads the queue to pick up writes queued by
        // callbacks.
        while (!held.empty()) {
            Write next = std::move(held.front());
            held.pop_front();
            const WriteResult result = next.work();
            // A write may come with no callback.
            if (next.done)
                next.done(result);
        }
    }

    struct Write {
        Work work;
        Done done;
    };
    std::deque<Write> held;
    int finishCalls = 0;
    bool diskAnswers = true; // false: a disk that never ends the write
};

// Runs the whole core on the simulated logger with its file writes going to writes, in a folder
// fresh for each process and test.
class WriteWorkerTest : public linktest::CoreOnSim<linktest::QuietSessionView> {
protected:
    WriteWorkerTest()
        : dir(fs::temp_directory_path()
            / ("th_write_worker_" + std::to_string(::getpid()) + "_"
                + linktest::FileNamePart(
                    ::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        // Cleared first so files left by an earlier run with the same process id and test name
        // cannot make a file look written.
        fs::remove_all(dir);
        fs::create_directories(dir);
        core.exitRecovery.SetFolder(dir / "recovery");
        // Hands writes to the core so the saves below queue instead of reaching the disk.
        core.files.use(writes);
    }
    ~WriteWorkerTest() override
    {
        std::error_code ec;
        // The error_code form keeps a failed cleanup from throwing out of the destructor.
        fs::remove_all(dir, ec);
    }

    // Monitors, records and reviews, 20 ticks apart, leaving a recording that is not yet saved.
    void recordAndReview()
    {
        core.session.MonitorCommand();
        tick(20);
        core.session.RecordCommand();
        tick(20);
        core.session.ReviewCommand();
        ASSERT_EQ(core.session.statusState(), StatusState::Recorded);
    }
    // Ticks until the save's file is handed over (a log type reads the calibration first).
    void tickUntilHandedOver()
    {
        for (int i = 0; i < 200 && !writes.pending(); ++i)
            tick(1);
        ASSERT_TRUE(writes.pending());
    }
    void quickSaveTo(const fs::path& name)
    {
        // The quick save builds its own name from this; the tests expect run.dat to come out as
        // run.000.dat.
        core.settings.quickSave.defaultFilename = name.string();
        core.logCommands.QuickSave();
    }
    [[nodiscard]] std::string iniText() const
    {
        std::ifstream in(iniPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
    HeldWrites writes;
};

enum class SaveKind { Log, Export, Snapshot, Quick };

struct SaveCase {
    const char* name;
    SaveKind kind;
    const char* title;
};

class WriteWorkerSaves : public WriteWorkerTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    void start(const fs::path& target)
    {
        // Log, Export and Snapshot claim the save through BeginSave first; a quick save goes
        // straight in.
        switch (GetParam().kind) {
        case SaveKind::Log:
        case SaveKind::Export:
            ASSERT_TRUE(core.logCommands.BeginSave());
            core.logCommands.Save(
                target, GetParam().kind == SaveKind::Log ? SaveFileType::Dat : SaveFileType::Csv);
            break;
        case SaveKind::Snapshot:
            ASSERT_TRUE(core.logCommands.BeginSave());
            core.logCommands.SaveSnapshot(target);
            break;
        case SaveKind::Quick:
            quickSaveTo(target);
            break;
        }
        tickUntilHandedOver();
    }
};

// While the write is held nothing is reported and a second BeginSave is refused with a beep; once
// it runs and fails there is exactly one message, titled for the save kind and naming the path,
// and nothing claims a saved log.
TEST_P(WriteWorkerSaves, AFailedWriteIsToldOnlyOnceItHasFailedAndNothingIsMarkedSaved)
{
    recordAndReview();
    const int serial = core.settings.quickSave.fileSerialNumber;
    start(dir / "no such folder" / GetParam().name);
    EXPECT_TRUE(shell.messages.empty()) << "nothing is known before the disk has answered";
    EXPECT_TRUE(core.logCommands.Writing());
    const int beeps = shell.beeps;
    EXPECT_FALSE(core.logCommands.BeginSave()) << "a second save waits for the first";
    EXPECT_EQ(shell.beeps, beeps + 1);

    writes.runAll();
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].second, GetParam().title);
    EXPECT_NE(shell.messages[0].first.find("no such folder"), std::string::npos)
        << shell.messages[0].first;
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded);
    EXPECT_EQ(core.logCommands.state().currentLogName, "No LogFile");
    EXPECT_EQ(core.settings.quickSave.fileSerialNumber, serial) << "no name used up";
    EXPECT_FALSE(core.logCommands.Writing());
    EXPECT_FALSE(core.logCommands.state().busy);
}

// The target exists only after runAll; a .dat save of any kind then marks the recording as a file,
// while a CSV export leaves it Recorded.
TEST_P(WriteWorkerSaves, AWrittenLogIsMarkedSavedOnlyOnceItIsOnTheDisk)
{
    recordAndReview();
    const fs::path target = dir / GetParam().name;
    start(target);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded) << "not yet saved";

    writes.runAll();
    EXPECT_TRUE(shell.messages.empty());
    const bool logType = GetParam().kind != SaveKind::Export;
    EXPECT_EQ(core.session.statusState(), logType ? StatusState::File : StatusState::Recorded);
    const fs::path written = GetParam().kind == SaveKind::Quick ? dir / "run.000.dat" : target;
    EXPECT_TRUE(fs::exists(written));
}

// Names each instance by its kind, since Log and Quick share a target file name.
std::string SaveKindName(const ::testing::TestParamInfo<SaveCase>& info)
{
    static constexpr std::array<const char*, 4> kKindNames{"Log", "Export", "Snapshot", "Quick"};
    return kKindNames.at(static_cast<std::size_t>(info.param.kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriteWorkerSaves,
    ::testing::Values(SaveCase{"run.dat", SaveKind::Log, "Save Log File"},
        SaveCase{"run.csv", SaveKind::Export, "Save Log File"},
        SaveCase{"snap.dat", SaveKind::Snapshot, "Save Log Snapshot"},
        SaveCase{"run.dat", SaveKind::Quick, "Quick Save Error"}),
    SaveKindName);

// Shutdown must finish the held quick save first: the file exists, the status is File, nothing
// goes to exit recovery, and the settings file shows the serial advanced to 1.
TEST_F(WriteWorkerTest, ExitWaitsForAQuickSaveUnderWayAndKeepsWhatItTold)
{
    recordAndReview();
    quickSaveTo(dir / "run.dat");
    tickUntilHandedOver();
    ASSERT_FALSE(fs::exists(dir / "run.000.dat"));

    ASSERT_TRUE(core.commands.Shutdown());
    EXPECT_TRUE(fs::exists(dir / "run.000.dat")) << "the exit waited for the file";
    EXPECT_EQ(core.session.statusState(), StatusState::File);
    EXPECT_FALSE(core.exitRecovery.Outcome().has_value()) << "a saved log needs no keeping";
    EXPECT_NE(iniText().find("FileSerialNumber=1"), std::string::npos)
        << "the exit's own settings write came after the quick save's";
}

// With finish never succeeding, the exit must still keep the recording in the recovery folder and
// never show it as saved.
TEST_F(WriteWorkerTest, AnExitWhoseDiskNeverAnswersStillKeepsTheRecording)
{
    recordAndReview();
    quickSaveTo(dir / "run.dat");
    tickUntilHandedOver();
    writes.diskAnswers = false;

    (void)core.commands.Shutdown();
    EXPECT_GE(writes.finishCalls, 1);
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded) << "never shown as saved";
    ASSERT_TRUE(core.exitRecovery.Outcome().has_value());
    EXPECT_TRUE(core.exitRecovery.Outcome()->ok) << "kept in the recovery folder instead";
}

// Settings writes queue in order, and ReadSettings runs the queue before reading, so the value
// read back is the last one queued, not the one changed only in memory.
TEST_F(WriteWorkerTest, SettingsWritesKeepTheirOrderAndAReadWaitsForThem)
{
    core.settings.quickSave.defaultComment = "first";
    (void)core.settingsFile.WriteQuickSave(core.settings);
    core.settings.quickSave.defaultComment = "second";
    (void)core.settingsFile.WriteQuickSave(core.settings);
    EXPECT_EQ(writes.held.size(), 2u) << "handed over, not written on the window's thread";
    core.settings.quickSave.defaultComment = "changed in memory only";
    core.session.ReadSettings(true); // as at start: the quick-save keys are read then
    EXPECT_TRUE(writes.held.empty());
    EXPECT_EQ(core.settings.quickSave.defaultComment, "second");
}

} // namespace
} // namespace th
