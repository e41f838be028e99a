/*
 * Tests the quick save of the logger's recorded frames into numbered files, the name rules behind
 * it, and the quick-save window's settings. A fixture gives each test its own folder and a store
 * of 1500 records of 128 bytes, where every byte of record r is r modulo 256, so file contents
 * show which frames were saved. QuickSave reads and advances the serial number in the settings,
 * writes the file, updates the log state, and reports problems through a shell that records each
 * message box as a title and text pair. SaveSnapshot and the window functions are checked
 * directly, without the fixture's Run.
 */
#include "logfile/quick_save.h"
#include "logfile/quick_save_config.h"
#include "logfile/save_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;

// Keeps beeps, tones and message boxes in call order so tests can check exactly what the user was
// shown; the other shell calls do nothing.
class RecordingShell final : public Shell {
public:
    void beep() override { calls.emplace_back("beep", ""); }
    void tone(int, int) override { calls.emplace_back("tone", ""); }
    void messageBox(const std::string& text, const std::string& title) override
    {
        calls.emplace_back(title, text);
    }
    void setStatusText(StatusPanel, const std::string&) override { }
    void repaintLinkIndicator(LinkIndicator) override { }
    void setWindowTitle(const std::string&) override { }
    void debugTrace(const std::string&) override { }

    std::vector<std::pair<std::string, std::string>> calls;
};

class LogfileQuickSave : public ::testing::Test {
protected:
    // The folder name carries the process id and the test's name so that runs and tests do not
    // share folders.
    LogfileQuickSave()
        : dir_(fs::temp_directory_path()
            / ("th_quick_" + std::to_string(::getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Record r is filled with r modulo 256; record 1200 holds 176.
        for (std::size_t i = 0; i < store_.size(); ++i)
            store_[i] = static_cast<std::uint8_t>(i / 128);
    }
    ~LogfileQuickSave() override { fs::remove_all(dir_); }

    QuickSaveResult Run(StatusState status = StatusState::Recorded, std::size_t frames = 20)
    {
        // The saved frame count and the status come from the arguments, so a test can make the log
        // already saved or empty.
        const QuickSaveSources sources{store_, frames, status, analog_, 77, {}, dir_};
        return QuickSave(settings_.quickSave, state_, sources, shell_);
    }

    fs::path dir_;
    std::vector<std::uint8_t> store_ = std::vector<std::uint8_t>(1500 * 128);
    Settings settings_;
    AnalogConfig analog_;
    LogFileState state_;
    RecordingShell shell_;
};

TEST_F(LogfileQuickSave, DefaultNamesNumberOnFromZero)
{
    // The default pattern is resolved into the test folder, serial 0 gives ".000", and the serial
    // then becomes 1.
    ASSERT_EQ(Run().outcome, QuickSaveOutcome::Saved);
    EXPECT_TRUE(fs::exists(dir_ / "QuickSave.000.dat"));
    EXPECT_EQ(settings_.quickSave.defaultFilename, (dir_ / "QuickSave.dat").string());
    EXPECT_EQ(settings_.quickSave.fileSerialNumber, 1);
    EXPECT_EQ(state_.currentLogName, "QuickSave.000.dat");
    EXPECT_EQ(state_.saveDialogName, (dir_ / "QuickSave.000.dat").string());
    EXPECT_EQ(state_.currentComment, "Quick Save File");
    EXPECT_TRUE(shell_.calls.empty());
    // 20 frames give 1024 + 20 * 128 = 3584 bytes.
    EXPECT_EQ(fs::file_size(dir_ / "QuickSave.000.dat"), 1024u + 20u * 128u);

    // The same log again: already saved, nothing written or shown.
    EXPECT_EQ(Run(StatusState::File).outcome, QuickSaveOutcome::NothingToSave);
    EXPECT_EQ(Run(StatusState::Recorded, 0).outcome, QuickSaveOutcome::NothingToSave);
    EXPECT_TRUE(shell_.calls.empty());
    // The serial kept from the first save gives the next name, ".001".
    ASSERT_EQ(Run().outcome, QuickSaveOutcome::Saved);
    EXPECT_TRUE(fs::exists(dir_ / "QuickSave.001.dat"));
}

TEST_F(LogfileQuickSave, UsersFileNamedLikeATemporarySurvives)
{
    const fs::path users = dir_ / "QuickSave.000.dat.tmp";
    std::ofstream(users, std::ios::binary) << "mine";
    // Saving into QuickSave.000.dat must leave a file named like its temporary untouched.
    ASSERT_EQ(Run().outcome, QuickSaveOutcome::Saved);
    EXPECT_EQ(fs::file_size(dir_ / "QuickSave.000.dat"), 1024u + 20u * 128u);
    std::ifstream in(users, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
}

TEST_F(LogfileQuickSave, FileNameRules)
{
    struct Case {
        std::string pattern;
        int serial;
        std::string name;
    };
    // The three-digit serial goes before each ".dat" in the file name, matched by case; 1000 and
    // -3 both give 999; other extensions and a ".dat" in a folder name leave the name as it is.
    const std::vector<Case> cases{
        {"QuickSave.dat", 7, "QuickSave.007.dat"},
        {"/logs/run.dat", 1000, "/logs/run.999.dat"},
        {"/logs/run.dat", -3, "/logs/run.999.dat"},
        {"/logs/a.dat.dat", 12, "/logs/a.012.dat.012.dat"},
        {"/logs/run.log", 4, "/logs/run.log"},
        {"/runs.dat/run.log", 4, "/runs.dat/run.log"},
        {"/runs.dat/run.dat", 4, "/runs.dat/run.004.dat"},
        {"/logs/RUN.DAT", 4, "/logs/RUN.DAT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuickSaveFileName(c.pattern, c.serial), c.name) << c.pattern;
    // Only the exact name "QuickSave" is taken as the default and placed in the program folder
    // with ".dat".
    EXPECT_EQ(ResolveQuickSaveName("QuickSave", "/prog"),
        (std::filesystem::path("/prog") / "QuickSave.dat").string());
    EXPECT_EQ(ResolveQuickSaveName("quicksave", "/prog"), "quicksave");
}

TEST_F(LogfileQuickSave, FolderNamedDatIsNotRedirected)
{
    fs::create_directories(dir_ / "runs.dat");
    settings_.quickSave.defaultFilename = (dir_ / "runs.dat" / "q.dat").string();
    ASSERT_EQ(Run().outcome, QuickSaveOutcome::Saved);
    EXPECT_TRUE(fs::exists(dir_ / "runs.dat" / "q.000.dat"));
}

TEST_F(LogfileQuickSave, MessagesForMissingNameAndExistingFile)
{
    settings_.quickSave.defaultFilename = "";
    EXPECT_EQ(Run().outcome, QuickSaveOutcome::NoFileName);
    // A name without ".dat" takes no serial, so the second save targets the same file and is
    // refused.
    settings_.quickSave.defaultFilename = (dir_ / "run.log").string();
    settings_.quickSave.defaultComment = "";
    ASSERT_EQ(Run().outcome, QuickSaveOutcome::Saved);
    EXPECT_EQ(Run().outcome, QuickSaveOutcome::FileExists);
    // The serial rose to 1 with the save and stayed there when the next save was refused.
    EXPECT_EQ(settings_.quickSave.fileSerialNumber, 1);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Quick Save Error", "Error, Default filename not set"},
        {"Quick Save Error", "Error, log file already exists on disk.  File has NOT been saved"},
    };
    EXPECT_EQ(shell_.calls, expected);
    // An empty default comment gives 64 spaces.
    std::ifstream in(dir_ / "run.log", std::ios::binary);
    std::string read(64, '\0');
    in.read(read.data(), 64);
    EXPECT_EQ(read, std::string(64, ' '));
}

TEST_F(LogfileQuickSave, SerialStopsAt999)
{
    settings_.quickSave.defaultFilename = (dir_ / "q.dat").string();
    // At 999 the serial no longer rises, so the next save targets q.999.dat again and is refused.
    settings_.quickSave.fileSerialNumber = 999;
    ASSERT_EQ(Run().outcome, QuickSaveOutcome::Saved);
    EXPECT_TRUE(fs::exists(dir_ / "q.999.dat"));
    EXPECT_EQ(Run().outcome, QuickSaveOutcome::FileExists);
    EXPECT_EQ(settings_.quickSave.fileSerialNumber, 999);
}

TEST_F(LogfileQuickSave, FailedWriteIsReportedAndSerialStays)
{
    settings_.quickSave.defaultFilename = (dir_ / "missing" / "q.dat").string();
    settings_.quickSave.fileSerialNumber = 5;
    const QuickSaveResult result = Run();
    EXPECT_EQ(result.outcome, QuickSaveOutcome::WriteFailed);
    // A failed write keeps the serial, so the same name is tried next time, and no log name is
    // set.
    EXPECT_EQ(settings_.quickSave.fileSerialNumber, 5);
    EXPECT_EQ(state_.currentLogName, "No LogFile");
    ASSERT_EQ(shell_.calls.size(), 1u);
    EXPECT_EQ(shell_.calls[0].first, "Quick Save Error");
    EXPECT_EQ(shell_.calls[0].second,
        "Error, log file could not be written: " + (dir_ / "missing" / "q.005.dat").string()
            + " (No such file or directory).  File has NOT been saved");
}

TEST_F(LogfileQuickSave, SnapshotHoldsTheViewAndNoCalibration)
{
    // From 1200 the range runs to the end at 1500, from 0 it stops at 400 frames, and a view past
    // the 100 stored frames gives an empty range.
    EXPECT_EQ(SnapshotRange(1500, 1200), (FrameRange{1200, 1500}));
    EXPECT_EQ(SnapshotRange(1500, 0), (FrameRange{0, 400}));
    EXPECT_EQ(SnapshotRange(100, 300), (FrameRange{100, 100}));
    const Settings settings;
    // A call to this reader fails the test, which proves a snapshot never reads calibration from
    // the logger.
    const CalibrationReader reader = [](std::span<std::uint8_t, kCalReadSize>) {
        ADD_FAILURE() << "a snapshot never reads the logger";
        return true;
    };
    const SaveSources sources{store_, 1500, settings, 0, reader};
    state_.currentComment = "";
    ASSERT_TRUE(SaveSnapshot(dir_ / "snap.dat", 1200, state_, sources).ok);
    std::ifstream in(dir_ / "snap.dat", std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    // 300 frames from 1200 to 1499 after the 1024-byte header, and no calibration block, as byte
    // 64 shows.
    ASSERT_EQ(file.size(), 1024u + 300u * 128u);
    EXPECT_EQ(file[64], 0);
    EXPECT_EQ(file[1024], static_cast<std::uint8_t>(1200 % 256));
    EXPECT_EQ(file.back(), static_cast<std::uint8_t>(1499 % 256));
    EXPECT_EQ(std::string(file.begin(), file.begin() + 19), " --==LogComment==--");
    EXPECT_EQ(state_.currentLogName, "snap.dat");
}

TEST(LogfileQuickSaveWindow, SelectAndClose)
{
    Settings settings;
    settings.quickSave.defaultFilename = "/a/b/QuickSave.dat";
    settings.quickSave.fileSerialNumber = 12;
    EXPECT_EQ(QuickSaveNameLabel(settings.quickSave), "QuickSave.dat");
    // Choosing the current name again is treated as a cancel and keeps the serial; a new name
    // starts the serial again at 0.
    SelectQuickSaveFilename(settings.quickSave, "/a/b/QuickSave.dat"); // cancelled
    EXPECT_EQ(settings.quickSave.fileSerialNumber, 12);
    SelectQuickSaveFilename(settings.quickSave, "/c/run.dat");
    EXPECT_EQ(settings.quickSave.fileSerialNumber, 0);
    EXPECT_EQ(settings.quickSave.defaultFilename, "/c/run.dat");
    // Closed with the title-bar button: memory keeps its comment, the file gets the box's.
    const Settings written = QuickSaveSettingsToWrite(settings, "typed");
    EXPECT_EQ(settings.quickSave.defaultComment, "Quick Save File");
    EXPECT_EQ(written.quickSave.defaultComment, "typed");
    // Closing the window stores the autosave choice and the typed comment in the settings in
    // memory.
    CloseQuickSaveWindow(settings.quickSave, true, "typed");
    EXPECT_TRUE(settings.quickSave.autosaveAfterRecording);
    EXPECT_EQ(settings.quickSave.defaultComment, "typed");
}

} // namespace
} // namespace th
