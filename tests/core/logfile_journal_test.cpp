// The recording journal over the whole core on the in-process simulated logger: an unsaved
// log is on the disk as it grows, as the exit recovery would keep it; it goes when the log is
// saved, kept or left; one left behind by a killed run becomes a log offered once.
#include "core_on_sim.h"
#include "file_bytes.h"

#include "base/append_file.h"
#include "command/console_view.h"
#include "logfile/left_recording.h"
#include "logfile/log_loader.h"
#include "logfile/recording_journal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace th {
namespace {

namespace fs = std::filesystem;

// Every page and file action is empty, so Shutdown and the other commands run with no window
// behind them.
class NoPages final : public ConsoleView {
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

class JournalTest : public linktest::CoreOnSim<linktest::QuietSessionView> {
protected:
    // The recovery folder sits inside the journal's, so the destructor's single removal clears
    // both.
    JournalTest()
        : folder(fs::temp_directory_path() / ("th_journal_" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        core.journal.SetFolder(folder);
        core.exitRecovery.SetFolder(folder / "recovery");
        core.commands.attach(pages);
    }
    ~JournalTest() override { fs::remove_all(folder); }

    // No tick follows the record command, so a test can check what exists the moment recording
    // starts.
    void startRecording()
    {
        startMonitoring();
        tick(20);
        core.session.RecordCommand();
    }
    [[nodiscard]] std::vector<std::uint8_t> journalBytes() const
    {
        return filetest::ReadAll(core.journal.Path());
    }
    // Only the records written so far; the store's bytes beyond RecordCount are not part of the
    // log.
    [[nodiscard]] std::vector<std::uint8_t> storeRecords() const
    {
        const auto bytes = core.store.Bytes();
        return {bytes.begin(), bytes.begin() + core.store.RecordCount() * kRecordSize};
    }
    // The records part of a journal or log written with a calibration block.
    [[nodiscard]] static std::vector<std::uint8_t> Records(const std::vector<std::uint8_t>& file)
    {
        return {file.begin() + kLogHeaderSize + kCalBlockSize, file.end()};
    }

    fs::path folder;
    NoPages pages;
};

TEST_F(JournalTest, TheRecordingIsOnTheDiskAfterEveryTickAsTheExitRecoveryKeepsIt)
{
    startRecording();
    ASSERT_TRUE(fs::exists(core.journal.Path())) << "the ring's frames at once";
    for (int i = 0; i < 40; ++i) {
        tick(1);
        // Nothing waits in the program for a kill to lose.
        ASSERT_EQ(Records(journalBytes()), storeRecords()) << "tick " << i;
    }
    EXPECT_EQ(core.journal.Error(), "");
    core.session.ReviewCommand();
    // Read before Shutdown, because keeping the log at exit removes the journal.
    const std::vector<std::uint8_t> journal = journalBytes();
    ASSERT_TRUE(core.commands.Shutdown());
    ASSERT_TRUE(core.exitRecovery.Outcome() && core.exitRecovery.Outcome()->ok);
    EXPECT_EQ(filetest::ReadAll(core.exitRecovery.Outcome()->fileName), journal)
        << "the journal is the log the exit recovery writes, byte for byte";
    EXPECT_FALSE(fs::exists(core.journal.Path())) << "kept: the journal goes";
}

TEST_F(JournalTest, TheJournalGoesWhenTheLogIsSavedLeftOrReplaced)
{
    startRecording();
    tick(10);
    core.session.ReviewCommand();
    ASSERT_TRUE(fs::exists(core.journal.Path()));
    startMonitoring(); // the unsaved log is left for monitoring
    EXPECT_FALSE(fs::exists(core.journal.Path()));

    core.session.RecordCommand();
    tick(10);
    ASSERT_TRUE(fs::exists(core.journal.Path())) << "a new recording, a new journal";
    core.session.ReviewCommand();
    ASSERT_TRUE(core.logCommands.BeginLoad());
    const fs::path log = folder / "other.dat";
    // A header and three zeroed records make a log the loader accepts.
    filetest::WriteAll(log, std::vector<std::uint8_t>(kLogHeaderSize + 3 * kRecordSize, 0));
    ASSERT_EQ(core.logCommands.Load(log), LoadOutcome::Action::Loaded);
    tick(1);
    EXPECT_FALSE(fs::exists(core.journal.Path())) << "a loaded log replaced it";
}

TEST_F(JournalTest, AJournalLeftBehindBecomesALogOfferedOnce)
{
    startRecording();
    tick(60);
    std::vector<std::uint8_t> journal = journalBytes();
    // The store's records are taken before the file is cut, to compare with what is recovered.
    const std::vector<std::uint8_t> records = storeRecords();
    journal.resize(journal.size() - 50); // killed inside an append
    filetest::WriteAll(folder / "left.dat", journal);

    const fs::path recovery = folder / "left-recovery";
    // TakeLeftJournal moves the file into the recovery folder and removes it where it was, so a
    // second call finds nothing to offer.
    const auto left = TakeLeftJournal(folder / "left.dat", recovery);
    ASSERT_TRUE(left.has_value());
    EXPECT_FALSE(fs::exists(folder / "left.dat")) << "offered once";
    EXPECT_FALSE(TakeLeftJournal(folder / "left.dat", recovery).has_value());
    EXPECT_EQ(left->kept.parent_path(), recovery);
    // The cut ends inside the last record, which is dropped: one record fewer than the store
    // holds.
    EXPECT_EQ(left->records, core.store.RecordCount() - 1);
    EXPECT_NE(left->text.find(" seconds from "), std::string::npos) << left->text;

    LogHeader header;
    std::vector<std::uint8_t> store(kLogStoreBytes);
    // The kept file loads as a whole log with no status text, and its records match the store's up
    // to the dropped one.
    const LoadResult loaded = LoadLogFile(left->kept, header, store);
    EXPECT_EQ(loaded.StatusText(), "") << "a whole log";
    ASSERT_EQ(loaded.recordCount, left->records);
    EXPECT_TRUE(
        std::equal(store.begin(), store.begin() + left->records * kRecordSize, records.begin()));

    const fs::path saved = folder / "saved.dat";
    // Saving to the chosen path removes the copy kept in the recovery folder.
    ASSERT_TRUE(SaveLeftRecording(*left, saved).ok);
    EXPECT_EQ(Records(filetest::ReadAll(saved)),
        std::vector<std::uint8_t>(records.begin(), records.end() - kRecordSize));
    EXPECT_FALSE(fs::exists(left->kept)) << "saved where the user chose";

    // A header and 100 bytes hold no whole record: nothing is offered, yet the file is still
    // removed.
    filetest::WriteAll(folder / "header.dat", std::vector<std::uint8_t>(kLogHeaderSize + 100, 0));
    EXPECT_FALSE(TakeLeftJournal(folder / "header.dat", recovery).has_value()) << "no record";
    EXPECT_FALSE(fs::exists(folder / "header.dat"));
}

TEST_F(JournalTest, AFolderThatCannotBeWrittenLeavesTheRecordingRunning)
{
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "x";
    // A folder under a plain file can't be created, so the journal fails while recording goes on
    // and records keep arriving.
    core.journal.SetFolder(folder / "file" / "journal");
    startRecording();
    const std::uint32_t first = core.store.RecordCount();
    tick(20);
    EXPECT_NE(core.journal.Error(), "");
    EXPECT_EQ(core.session.statusState(), StatusState::Recording);
    EXPECT_GT(core.store.RecordCount(), first);
}

// An append is in the file at once; a sync leaves the disk's wait to another thread, so the
// tick that asks for it does not wait (a disk sync takes milliseconds, tens on a busy disk).
TEST(AppendFile, AppendsAtOnceAndSyncsWithoutWaitingForTheDisk)
{
    const fs::path path = fs::temp_directory_path() / ("th_append_" + std::to_string(::getpid()));
    AppendFile file;
    ASSERT_TRUE(file.Create(path));
    // Each append is 18 records' worth of 0x5A bytes.
    const std::vector<std::uint8_t> tick(18 * kRecordSize, 0x5A);
    std::vector<double> syncMs;
    for (int i = 1; i <= 40; ++i) {
        ASSERT_TRUE(file.Append(tick));
        // The size has grown by the whole append as soon as Append returns, before any Sync.
        ASSERT_EQ(fs::file_size(path), i * tick.size());
        const auto before = std::chrono::steady_clock::now();
        ASSERT_TRUE(file.Sync());
        syncMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                .count());
    }
    file.Close();
    std::sort(syncMs.begin(), syncMs.end());
    // The median of the sorted times is checked, so a few slow requests don't fail the test.
    EXPECT_LT(syncMs[syncMs.size() / 2], 1.0) << "median of a sync request, ms";
    EXPECT_EQ(file.Error(), "");
    fs::remove(path);

    AppendFile nowhere;
    // A path under folders that don't exist fails to create, sets an error, and later appends fail
    // too.
    EXPECT_FALSE(nowhere.Create(path / "no" / "such" / "folder"));
    EXPECT_NE(nowhere.Error(), "");
    EXPECT_FALSE(nowhere.Append(tick));
}

TEST(LeftRecordingText, SaysHowLongAndFromWhen)
{
    std::tm start{};
    start.tm_hour = 14;
    start.tm_min = 3;
    // Under 90 seconds the text counts whole seconds, 40.2 showing 40; from 90 it counts minutes,
    // 90 showing 2 and 720 showing 12; a single second is singular.
    const struct {
        double seconds;
        const char* says;
    } cases[] = {
        {720.0, "A recording of 12 minutes from 14:03 was not saved."},
        {40.2, "A recording of 40 seconds from 14:03 was not saved."},
        {89.0, "A recording of 89 seconds from 14:03 was not saved."},
        {90.0, "A recording of 2 minutes from 14:03 was not saved."},
        {1.0, "A recording of 1 second from 14:03 was not saved."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeftRecordingText(c.seconds, start), c.says);
}

} // namespace
} // namespace th
