// Every file the console writes, against a full disk and a read-only folder, over the whole
// core on the in-process simulated logger: the failure is shown, the old file stays whole, no
// stray file is left, and a log that was not written stays unsaved, so that exit recovery still
// keeps it.
#include "core_on_sim.h"
#include "write_fault.h"

#include "logfile/downloaded_logs.h"
#include "tune/tune_transfers.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace th {
namespace {

namespace fs = std::filesystem;

// Each file's name with its size and a hash of its bytes: short to print when they differ.
std::map<std::string, std::string> FolderContents(const fs::path& folder)
{
    // Sorted by relative path, so two snapshots compare equal only when no file was added, removed
    // or changed.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Folders are skipped, so the "recovery" folder made by the fixture does not count as a
        // file.
        if (!entry.is_regular_file())
            continue;
        std::ostringstream text;
        // The hash lives only within one run; it is compared between two snapshots taken in the
        // same process.
        text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        files[fs::relative(entry.path(), folder).string()] = std::to_string(text.str().size())
            + " bytes, hash " + std::to_string(std::hash<std::string>{}(text.str()));
    }
    return files;
}

// The fixture serves as the view, the calibration file chooser and the console for the
// TuneTransfers member, so the calibration download can run without a window. Its parameter is an
// errno value.
class DiskFaultTest : public linktest::CoreOnSim<linktest::QuietSessionView>,
                      public ::testing::WithParamInterface<int>,
                      TuneTransferView,
                      CalFileChooser,
                      TransferConsole {
protected:
    // The pid and the errno are both in the name, so the full-disk and read-only instances never
    // share a folder.
    DiskFaultTest()
        : folder(fs::temp_directory_path()
            / ("th_disk_fault_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam())))
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "recovery");
        // Exit recovery and quick save both write into the test folder, so their failures are
        // checked by the same folder snapshots.
        core.exitRecovery.SetFolder(folder / "recovery");
        core.settings.quickSave.defaultFilename = (folder / "QuickSave.dat").string();
    }
    ~DiskFaultTest() override { fs::remove_all(folder); }

    void setTransferProgress(int) override { }
    void hideTransferProgress() override { }
    void reloadTuneWindow() override { }
    void showTuneWindow() override { }
    void closeTuneWindow() override { }
    // Answers at once with the path the calibration writer set just before starting the download.
    void chooseCalFile(const CalFileRequest&, CalFileChosen chosen) override { chosen(calTarget); }
    bool polling() const override { return IsPolling(core.session.mode()); }
    void reviewCommand() override { core.session.ReviewCommand(); }

    // Leaves a recorded log that is not yet saved; the test then checks that each failed write
    // keeps it that way.
    void record()
    {
        core.session.MonitorCommand();
        tick(20);
        core.session.RecordCommand();
        tick(40);
        core.session.ReviewCommand();
    }
    // Ticks until the work has ended (it reads the logger's calibration first).
    void tickUntil(const std::function<bool()>& done)
    {
        // At most 3000 ticks, so a write that never ends fails the test instead of hanging it.
        for (int i = 0; i < 3000 && !done(); ++i)
            tick(1);
        EXPECT_TRUE(done());
    }

    fs::path folder;
    std::optional<fs::path> calTarget;
    // Declared after folder and calTarget, and the bases holding core and shell are built first,
    // so every reference it takes already exists.
    TuneTransfers transfers{{core.link, shell, core.calibration, *this, *this, *this}};
};

struct Writer {
    const char* name;
    // An empty file name sends the writer "folder/unused", a path that is never created.
    const char* file; // the file it replaces, filled beforehand; empty: it makes new files only
    // Writes into the folder; what the user was told.
    std::function<std::string(const fs::path& target)> write;
};

TEST_P(DiskFaultTest, EveryWriterReportsTheFailureAndKeepsWhatWasThere)
{
    const int error = GetParam();
    // Every writer's message must contain this system text for the injected error.
    const std::string reason = std::strerror(error);
    record();
    ASSERT_EQ(core.session.statusState(), StatusState::Recorded);
    ASSERT_GT(core.store.RecordCount(), 20u);
    LogCommands& logs = core.logCommands;
    const std::string logName = logs.state().currentLogName;
    const auto lastMessage
        = [this] { return shell.messages.empty() ? std::string() : shell.messages.back().first; };
    // Returns a writer for one save type; BeginSave must accept the save, and the completion must
    // report failure before the ticks run out.
    const auto save = [&](SaveFileType type) {
        return [&, type](const fs::path& target) {
            EXPECT_TRUE(logs.BeginSave());
            bool done = false;
            logs.Save(target, type, [&done](const WriteResult& r) {
                done = true;
                EXPECT_FALSE(r.ok);
            });
            tickUntil([&done] { return done; });
            return lastMessage();
        };
    };
    const Writer writers[] = {
        {"save", "run.dat", save(SaveFileType::Dat)},
        {"save to the cursor", "run.dat", save(SaveFileType::DatToCursor)},
        {"export", "run.csv", save(SaveFileType::Csv)},
        {"snapshot", "snap.dat",
            [&](const fs::path& target) {
                EXPECT_TRUE(logs.BeginSave());
                bool failed = false;
                // Expects the result before SaveSnapshot returns, with no ticks in between.
                logs.SaveSnapshot(target, [&failed](const WriteResult& r) { failed = !r.ok; });
                EXPECT_TRUE(failed);
                return lastMessage();
            }},
        {"quick save", "",
            [&](const fs::path&) {
                const int serial = core.settings.quickSave.fileSerialNumber;
                logs.QuickSave();
                // Done only when no link job is running and the port is free.
                tickUntil([&] { return !core.link.jobRunning() && !core.link.portBusy(); });
                // A failed quick save must not use up a file serial number.
                EXPECT_EQ(core.settings.quickSave.fileSerialNumber, serial) << "no name used up";
                return lastMessage();
            }},
        {"calibration file", "cal.bin",
            [&](const fs::path& target) {
                calTarget = target;
                transfers.btnDownloadCalClick();
                tickUntil([&] { return !transfers.running(); });
                return lastMessage();
            }},
        {"downloaded logs", "",
            [&](const fs::path&) {
                std::vector<std::uint8_t> memory(2 * 256, 'K');
                memory[4] = 1;
                memory[256 + 4] = 2; // two logs of one block each
                const DownloadSaveReport report = SaveDownloadedLogs(
                    folder, "GLCG_Log", {logs.state().header.Bytes(), {}, memory, true});
                // SaveDownloadedLogs writes straight into the test folder, and under the fault no
                // log may be counted as saved.
                EXPECT_TRUE(report.saved.empty());
                return DownloadProblemText(report, true);
            }},
        {"recovery and settings at exit", "",
            [&](const fs::path&) {
                EXPECT_FALSE(core.commands.Shutdown()) << "the settings were not written";
                return core.exitRecovery.FailureText();
            }},
    };
    {
        // The settings file is written once before the loop and must be unchanged at the end,
        // after the exit writer has failed to replace it.
        std::ofstream(iniPath) << "[Comm]\nPort=1\n";
    }
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // Only a writer that replaces a file gets "the old file" first, so the snapshot shows
        // whether it stayed whole.
        if (*w.file != '\0')
            std::ofstream(folder / w.file, std::ios::binary) << "the old file";
        const auto before = FolderContents(folder);
        const std::size_t messages = shell.messages.size();
        std::string told;
        {
            // The fault lasts only for this block, so the folder snapshot and the checks after it
            // run normally.
            const FailingMoveIntoPlace fault(error);
            told = w.write(folder / (*w.file != '\0' ? w.file : "unused"));
        }
        EXPECT_NE(told.find(reason), std::string::npos) << told;
        // At most one new message box, since writers that report by returned text show none.
        EXPECT_LE(shell.messages.size(), messages + 1) << "told once";
        EXPECT_EQ(FolderContents(folder), before) << "the old files whole, no stray files";
        EXPECT_EQ(core.session.statusState(), StatusState::Recorded) << "still unsaved";
        EXPECT_EQ(logs.state().currentLogName, logName);
    }
    std::ostringstream ini;
    ini << std::ifstream(iniPath).rdbuf();
    EXPECT_EQ(ini.str(), "[Comm]\nPort=1\n");
}

// The test names come from the errno value, so output reads FullDisk or ReadOnlyFolder.
INSTANTIATE_TEST_SUITE_P(FullDiskAndReadOnlyFolder, DiskFaultTest, ::testing::Values(ENOSPC, EROFS),
    [](const ::testing::TestParamInfo<int>& info) {
        return info.param == ENOSPC ? std::string("FullDisk") : std::string("ReadOnlyFolder");
    });

// The command-line tool's writers, run as an ordinary user against a real folder it may not
// write: each says why it failed, exits with 1, and leaves the folder as it was. The superuser
// writes anyway, so the tool is run as "nobody" where the system has a way to do that.
std::string AsOrdinaryUser()
{
    // An ordinary user needs no prefix; "-" asks the caller to skip, and otherwise the tool runs
    // as "nobody" through setpriv.
    if (::geteuid() != 0)
        return {};
    if (::getpwnam("nobody") == nullptr || std::system("setpriv --help > /dev/null 2>&1") != 0)
        return "-";
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
}

TEST(ReadOnlyFolder, TheToolReportsEveryWriteAndKeepsTheOldFiles)
{
    const std::string prefix = AsOrdinaryUser();
    if (prefix == "-")
        GTEST_SKIP() << "running as the superuser, with no setpriv or no user 'nobody' to drop to";
    const fs::path folder
        = fs::temp_directory_path() / ("th_read_only_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string data = TALLYHAWK_TEST_DATA;
    struct Case {
        const char* command;
        const char* source;
        const char* target;
    };
    const Case cases[] = {
        {"export", "logfile_cal3.dat", "out.csv"},
        {"extract-cal", "logfile_cal3.dat", "cal.bin"},
        {"convert-xdl", "logfile_cut.xdl", "converted.dat"},
    };
    // Targets are filled before the folder loses write permission; afterwards they could not be
    // created.
    for (const Case& c : cases)
        std::ofstream(folder / c.target) << "the old file";
    // Read and enter for all, write for none: files can be listed and read, but none can be
    // created or replaced.
    fs::permissions(folder,
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
            | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto before = FolderContents(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // stderr joins stdout through 2>&1, so the error text is in what the pipe returns.
        const std::string line = prefix + TALLYHAWK_LOG_PATH + " " + c.command + " " + data + "/"
            + c.source + " " + (folder / c.target).string() + " 2>&1";
        FILE* pipe = ::popen(line.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        for (int ch = std::fgetc(pipe); ch != EOF; ch = std::fgetc(pipe))
            output += static_cast<char>(ch);
        const int status = ::pclose(pipe);
        // Only a normal exit with code 1 passes; a crash or any other code fails.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
        EXPECT_NE(output.find("Permission denied"), std::string::npos) << output;
        EXPECT_NE(output.find((folder / c.target).string()), std::string::npos) << output;
    }
    EXPECT_EQ(FolderContents(folder), before);
    // Write permission is restored so remove_all can delete the folder.
    fs::permissions(folder, fs::perms::owner_all);
    fs::remove_all(folder);
}

} // namespace
} // namespace th
