// Save, Save Snapshot, Load and dropped files over the whole core: a run recorded from the
// in-process simulated logger goes to disk and comes back.
#include "fake_port.h"
#include "file_bytes.h"
#include "quiet_view.h"

#include "app/console_core.h"
#include "frame/frame_layout.h"
#include "log_tool.h"
#include "logfile/log_commands.h"
#include "sim/sim_serial_port.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;

// The running test's name, used so each test of the fixture gets a folder of its own.
std::string TestName()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

using filetest::ReadAll;
using filetest::WriteAll;

// The text's characters as bytes, for writing a settings file with WriteAll.
std::vector<std::uint8_t> TextBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Session view that keeps the last log name shown and counts how often settings and calibration
// were redrawn, so a test can tell whether a Load reached the view; "No LogFile" stands until a
// name is shown.
class LogView final : public linktest::QuietSessionView {
public:
    void showLogName(std::string_view name) override { logName = name; }
    void settingsApplied() override { ++settingsShown; }
    void calibrationChanged() override { ++calibrationShown; }
    std::string logName{"No LogFile"};
    int settingsShown = 0;
    int calibrationShown = 0;
};

class LogCommandsTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so two test processes or two tests
    // never share a folder. Members are built in declaration order, so dir, clock, pump, shell,
    // view and sound exist before port and core are given them.
    LogCommandsTest()
        : dir(fs::temp_directory_path()
            / ("th_logcommands_" + std::to_string(::getpid()) + "_" + TestName()))
        , port(SimOptions{}, clock, pump)
        , core({port, clock, shell, sound, view}, dir / "console.INI")
    {
        // A folder left by an earlier run with the same id and name is cleared before it is made
        // again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Settings are read from the folder's console.INI, then review mode is entered, which
        // BeginSave, BeginLoad and dropped files need.
        core.session.ReadSettings(true);
        core.session.ReviewCommand();
    }
    ~LogCommandsTest() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Each tick polls the link once and then moves virtual time on by 55 ms, so 30 ticks are 1650
    // ms of logger time.
    void tick(int count)
    {
        for (int i = 0; i < count; ++i) {
            core.link.PollLogger();
            clock.advance(55);
        }
    }
    // Save after its dialog; the calibration read runs on the ticks, the file is written after.
    WriteResult save(const fs::path& target, SaveFileType type)
    {
        // The save's completion arrives only through the callback; ticking stops once it has run,
        // and after 100 ticks without it a default WriteResult is returned.
        std::optional<WriteResult> written;
        core.logCommands.Save(target, type, [&written](const WriteResult& r) { written = r; });
        for (int i = 0; i < 100 && !written; ++i)
            tick(1);
        return written.value_or(WriteResult{});
    }
    WriteResult snapshot(const fs::path& target)
    {
        std::optional<WriteResult> written;
        // No ticks are run, so only a callback made during SaveSnapshot itself is seen; a snapshot
        // waits for no calibration read.
        core.logCommands.SaveSnapshot(target, [&written](const WriteResult& r) { written = r; });
        return written.value_or(WriteResult{});
    }
    // Monitors, records for the given ticks and returns to review.
    void record(int ticks)
    {
        // 30 ticks of monitoring come before recording; the run must end with the status Recorded
        // or the calling test stops here.
        core.session.MonitorCommand();
        tick(30);
        core.session.RecordCommand();
        tick(ticks);
        core.session.ReviewCommand();
        ASSERT_EQ(core.session.statusState(), StatusState::Recorded);
    }
    [[nodiscard]] std::vector<std::uint8_t> storedRecords() const
    {
        // Only the first RecordCount records of the store, so stores holding the same records
        // compare equal whatever lies past them.
        const auto bytes = core.store.Bytes();
        return {bytes.begin(), bytes.begin() + core.store.RecordCount() * kRecordSize};
    }
    void forgetStore()
    {
        // Zeroes every byte of the store and its count, as if another run had replaced the saved
        // one.
        auto bytes = core.store.Bytes();
        std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
        core.store.SetRecordCount(0);
    }

    // Declared first, because the constructor's initializers use it for core's settings path.
    fs::path dir;
    VirtualClock clock;
    NullEventPump pump;
    linktest::RecordingShell shell;
    LogView view;
    linktest::QuietSound sound;
    SimSerialPort port;
    // Declared last: it is given port, clock, shell, sound and view, which must already be built.
    ConsoleCore core;
};

TEST_F(LogCommandsTest, RecordedRunSavedAndLoadedBackByteForByte)
{
    record(40);
    const std::vector<std::uint8_t> records = storedRecords();
    // The store must hold more than 40 records' worth of bytes before anything is saved.
    ASSERT_GT(records.size(), 40 * kRecordSize);
    LogCommands& logs = core.logCommands;

    // BeginSave marks the commands busy until the save's callback has run; the comment set next
    // goes into the file's header.
    ASSERT_TRUE(logs.BeginSave());
    EXPECT_TRUE(logs.state().busy);
    logs.SetComment("Pull in third gear");
    ASSERT_TRUE(save(dir / "run.dat", SaveFileType::Dat).ok);
    EXPECT_FALSE(logs.state().busy);
    EXPECT_EQ(core.session.statusState(), StatusState::File);
    EXPECT_EQ(view.logName, "run.dat");
    const std::vector<std::uint8_t> file = ReadAll(dir / "run.dat");
    // Worked layout: a 1024-byte header, an 8192-byte calibration block, then the records from
    // offset 9216 on.
    ASSERT_EQ(file.size(), 1024 + 8192 + records.size()) << "the logger's calibration is in";
    EXPECT_TRUE(std::equal(records.begin(), records.end(), file.begin() + 1024 + 8192));

    // Another run replaces the store; loading brings the saved one back.
    forgetStore();
    // Analog settings, calibration and comment are spoiled before the load, so each check after it
    // shows the load brought them back rather than left them.
    core.settings.analog.sensorType[1] = 3;
    core.calibration.calLoaded = false;
    logs.SetComment("");
    // Redraw counts before the load, so exactly one redraw of each can be checked after it.
    const int settingsShown = view.settingsShown;
    const int calibrationShown = view.calibrationShown;
    std::fill(core.calibration.calBlock.begin(), core.calibration.calBlock.end(), 0);
    ASSERT_TRUE(logs.BeginLoad());
    ASSERT_EQ(logs.Load(dir / "run.dat"), LoadOutcome::Action::Loaded);
    EXPECT_FALSE(logs.state().busy);
    EXPECT_EQ(storedRecords(), records);
    // The saved comment returns padded with spaces to a 75-character field.
    EXPECT_EQ(logs.state().currentComment.substr(0, 20), "Pull in third gear  ");
    EXPECT_EQ(logs.state().currentComment.size(), 75u);
    EXPECT_EQ(core.settings.analog.sensorType[1], 0) << "the log's analog configuration";
    EXPECT_TRUE(core.settingsState.analogFromLog);
    EXPECT_TRUE(core.calibration.calLoaded);
    // The first 4096 calibration bytes in the file are not all zero, or comparing them with the
    // zeroed calBlock would pass without any load.
    ASSERT_LT(std::count(file.begin() + 1024, file.begin() + 1024 + 4096, 0), 4096);
    EXPECT_TRUE(std::equal(core.calibration.calBlock.begin(),
        core.calibration.calBlock.begin() + 4096, file.begin() + 1024));
    EXPECT_EQ(view.calibrationShown, calibrationShown + 1);
    EXPECT_EQ(view.settingsShown, settingsShown + 1) << "the log's configuration is shown";
    // After a load the title carries the log's serial number and notes that the analog
    // configuration came from the log.
    const std::string title = "Tallyhawk Console:   Logfile Serial Number: 40000"
                              "    (Analog Configuration loaded from log)";
    EXPECT_EQ(core.link.state().titleText, title);
    EXPECT_EQ(shell.title, title);
    EXPECT_EQ(view.logName, "run.dat");
    EXPECT_EQ(core.charts.ViewPosition(), 0);
    EXPECT_TRUE(shell.messages.empty());
    // The status panel is refreshed on the next tick, not by Load itself.
    tick(1);
    EXPECT_EQ(shell.panels[2], " File:    run.dat");

    // Saved again unchanged, the file is the same to the byte.
    ASSERT_TRUE(logs.BeginSave());
    // Saving the loaded log with nothing changed reproduces the first file to the byte: header,
    // calibration and records.
    ASSERT_TRUE(save(dir / "again.dat", SaveFileType::Dat).ok);
    EXPECT_EQ(ReadAll(dir / "again.dat"), file);
}

TEST_F(LogCommandsTest, SaveWhileRecordingEndsTheRecordingFirst)
{
    // Recording is left running; BeginSave must end it and switch to review before the snapshot is
    // written.
    core.session.MonitorCommand();
    tick(30);
    core.session.RecordCommand();
    tick(10);
    EXPECT_EQ(view.logName, "Log Not Saved!");
    ASSERT_TRUE(core.logCommands.BeginSave());
    EXPECT_EQ(core.session.mode(), OperatingMode::Review);
    ASSERT_TRUE(snapshot(dir / "snap.dat").ok);
    // A snapshot holds at most 400 frames and, unlike Save, no calibration block: 1024 bytes of
    // header plus frames times kRecordSize.
    const std::size_t frames = std::min<std::size_t>(core.store.RecordCount(), 400);
    EXPECT_EQ(fs::file_size(dir / "snap.dat"), 1024 + frames * kRecordSize) << "no calibration";
    EXPECT_EQ(view.logName, "snap.dat");
    EXPECT_EQ(core.session.statusState(), StatusState::File);
}

TEST_F(LogCommandsTest, NothingToSaveOutsideReviewOrWithoutFrames)
{
    // The fresh fixture is in review with an empty store, so there is nothing to save.
    EXPECT_FALSE(core.logCommands.BeginSave()) << "an empty store";
    EXPECT_FALSE(core.logCommands.state().busy);
    core.session.MonitorCommand();
    tick(30);
    EXPECT_FALSE(core.logCommands.BeginSave()) << "monitoring";
    // Load is refused while monitoring, and no refusal leaves the commands busy.
    EXPECT_FALSE(core.logCommands.BeginLoad()) << "Load acts only in review";
    EXPECT_FALSE(core.logCommands.state().busy);
}

TEST_F(LogCommandsTest, FailedWriteIsShownAndTheLogStaysRecorded)
{
    record(20);
    // Each case writes into a folder that does not exist, once per file type and once as a
    // snapshot; each must fail with exactly one message naming the file and the reason, under its
    // dialog's title.
    const struct {
        const char* name;
        SaveFileType type;
        bool snapshot;
        const char* title;
    } cases[] = {
        {"log.dat", SaveFileType::Dat, false, "Save Log File"},
        {"part.dat", SaveFileType::DatToCursor, false, "Save Log File"},
        {"text.csv", SaveFileType::Csv, false, "Save Log File"},
        {"snap.dat", SaveFileType::Dat, true, "Save Log Snapshot"},
    };
    for (const auto& c : cases) {
        shell.messages.clear();
        // The folder "no such folder" is never created, so every write here fails.
        const fs::path target = dir / "no such folder" / c.name;
        ASSERT_TRUE(core.logCommands.BeginSave());
        const WriteResult result = c.snapshot ? snapshot(target) : save(target, c.type);
        EXPECT_FALSE(result.ok) << c.name;
        ASSERT_EQ(shell.messages.size(), 1u) << c.name;
        EXPECT_NE(shell.messages[0].first.find(c.name), std::string::npos)
            << shell.messages[0].first;
        EXPECT_NE(shell.messages[0].first.find(result.reason), std::string::npos);
        EXPECT_FALSE(result.reason.empty());
        EXPECT_EQ(shell.messages[0].second, c.title);
        // A failed write leaves the log recorded and unsaved, the name box still showing "Log Not
        // Saved!".
        EXPECT_EQ(core.session.statusState(), StatusState::Recorded) << c.name;
        EXPECT_EQ(core.logCommands.state().currentLogName, "No LogFile");
        EXPECT_EQ(view.logName, "Log Not Saved!");
        EXPECT_FALSE(core.logCommands.state().busy);
    }
    // Only the settings file may be left in the folder: no failed write leaves a partial file
    // behind.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "console.INI") << "no partial file anywhere";
}

TEST_F(LogCommandsTest, QuickSaveShowsTheNumberedNameInTheLogNameBox)
{
    // QuickSave numbers the default name, so run.dat is written as run.000.dat, and the save
    // dialog's next name becomes that numbered path.
    record(20);
    core.settings.quickSave.defaultFilename = (dir / "run.dat").string();
    core.logCommands.QuickSave();
    tick(40); // the calibration read, then the file
    EXPECT_EQ(view.logName, "run.000.dat");
    EXPECT_EQ(core.session.statusState(), StatusState::File);
    EXPECT_EQ(core.logCommands.SaveDialogName(), (dir / "run.000.dat").string());
}

TEST_F(LogCommandsTest, ExportLeavesTheLogUnsaved)
{
    // A CSV export does not become the log's file, so the status stays Recorded and the name box
    // keeps "Log Not Saved!".
    record(20);
    ASSERT_TRUE(core.logCommands.BeginSave());
    ASSERT_TRUE(save(dir / "run.csv", SaveFileType::Csv).ok);
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded);
    EXPECT_EQ(view.logName, "Log Not Saved!");
    EXPECT_GT(fs::file_size(dir / "run.csv"), 100u);
}

// Builds a log: a zeroed 1024-byte header starting with a short comment, the given number of
// records, then extraBytes more; every byte after the header holds its offset divided by
// kRecordSize, so neighbouring records differ.
std::vector<std::uint8_t> SmallLog(std::size_t records, std::size_t extraBytes)
{
    std::vector<std::uint8_t> bytes(1024 + records * kRecordSize + extraBytes, 0);
    const std::string comment = "short one";
    std::copy(comment.begin(), comment.end(), bytes.begin());
    for (std::size_t i = 1024; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i / kRecordSize);
    return bytes;
}

TEST_F(LogCommandsTest, LoadReportsWhatWasNotLoaded)
{
    // cut.dat is three records plus 50 bytes of a fourth; stub.dat is 100 bytes, shorter than a
    // header.
    WriteAll(dir / "cut.dat", SmallLog(3, 50));
    WriteAll(dir / "stub.dat", std::vector<std::uint8_t>(100, 'x'));
    const struct {
        const char* name;
        LoadOutcome::Action action;
        std::uint32_t records;
        const char* problem; // in the message, or nullptr for none
        int beeps;
    } cases[] = {
        {"cut.dat", LoadOutcome::Action::Loaded, 3, "ends inside a frame record", 0},
        {"stub.dat", LoadOutcome::Action::Loaded, 0, "shorter than a log header", 0},
        {"none.dat", LoadOutcome::Action::Missing, 0, nullptr, 1},
    };
    // A missing file beeps once and shows no message; a damaged one loads what it can and shows
    // one message under "Load Log File".
    for (const auto& c : cases) {
        shell.messages.clear();
        shell.beeps = 0;
        ASSERT_TRUE(core.logCommands.BeginLoad());
        EXPECT_EQ(core.logCommands.Load(dir / c.name), c.action) << c.name;
        EXPECT_FALSE(core.logCommands.state().busy);
        EXPECT_EQ(shell.beeps, c.beeps) << c.name;
        if (c.action == LoadOutcome::Action::Loaded) {
            EXPECT_EQ(core.store.RecordCount(), c.records) << c.name;
            EXPECT_EQ(core.session.statusState(), StatusState::File);
            EXPECT_EQ(view.logName, c.name);
        }
        if (c.problem == nullptr) {
            EXPECT_TRUE(shell.messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(shell.messages.size(), 1u) << c.name;
        EXPECT_NE(shell.messages[0].first.find(c.problem), std::string::npos)
            << shell.messages[0].first;
        EXPECT_EQ(shell.messages[0].second, "Load Log File");
    }
    // The missing file is the last case, so the name from stub.dat's load is still shown.
    EXPECT_EQ(view.logName, "stub.dat") << "a missing file changes nothing";
}

TEST_F(LogCommandsTest, XdlNameIsConvertedIntoTheWorkingDirectoryNotLoaded)
{
    record(20);
    const std::vector<std::uint8_t> records = storedRecords();
    // A file of 97 + 2 × (12 + 10) = 141 bytes, all 7 except byte 68.
    std::vector<std::uint8_t> xdl(97 + 2 * (12 + 10), 7);
    xdl[68] = 10; // the record length
    WriteAll(dir / "run.xdl", xdl);
    // The conversion writes xdlfile.dat into the current directory, so the test works from its own
    // folder and goes back right after Load.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    ASSERT_TRUE(core.logCommands.BeginLoad());
    const LoadOutcome::Action action = core.logCommands.Load(dir / "run.xdl");
    fs::current_path(before);
    EXPECT_EQ(action, LoadOutcome::Action::ConvertedXdl);
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_FALSE(core.logCommands.state().busy);
    // Two records were converted: a 1024-byte header plus 2 × kRecordSize; nothing is loaded into
    // the store and the status stays Recorded.
    EXPECT_EQ(fs::file_size(dir / "xdlfile.dat"), 1024u + 2 * kRecordSize);
    EXPECT_EQ(storedRecords(), records) << "nothing loaded";
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded);
}

TEST_F(LogCommandsTest, CancelledLoadKeepsTheFramesAndShowsThemFromFrameZero)
{
    record(800);
    const std::vector<std::uint8_t> records = storedRecords();
    // Scrolled away from the start so that the cancel's return to frame 0 can be seen.
    core.charts.Scroll1Change(300, OperatingMode::Review);
    ASSERT_EQ(core.charts.ViewPosition(), 300);
    ASSERT_TRUE(core.logCommands.BeginLoad());
    core.logCommands.LoadCancelled();
    EXPECT_FALSE(core.logCommands.state().busy);
    EXPECT_EQ(storedRecords(), records);
    EXPECT_EQ(core.charts.ViewPosition(), 0);
    EXPECT_TRUE(core.charts.Scroll().Visible());
    // After the cancel the scroll bar's maximum is the record count less 400.
    EXPECT_EQ(core.charts.Scroll().Maximum(), static_cast<int>(core.store.RecordCount()) - 400);
    EXPECT_EQ(core.session.statusState(), StatusState::Recorded);
}

TEST_F(LogCommandsTest, DroppedFiles)
{
    // The same five-record log under a mixed-case .DaT name and under a .txt name.
    WriteAll(dir / "Drop.DaT", SmallLog(5, 0));
    WriteAll(dir / "other.txt", SmallLog(7, 0));
    const std::string drop = (dir / "Drop.DaT").string();
    const std::string other = (dir / "other.txt").string();
    const struct {
        std::vector<std::string> files;
        bool monitoring;
        bool loaded;
    } cases[] = {
        {{drop, other}, false, false}, // only the last is looked at
        {{drop}, true, false}, // only in review
        {{other, drop}, false, true}, // the last one, extension in any case
    };
    for (const auto& c : cases) {
        // Each case starts from an empty store in review, so the record count shows whether the
        // drop loaded its five records.
        forgetStore();
        core.session.ReviewCommand();
        if (c.monitoring) {
            core.session.MonitorCommand();
            tick(5);
        }
        EXPECT_EQ(core.logCommands.DropFiles(c.files), c.loaded);
        EXPECT_EQ(core.store.RecordCount(), c.loaded ? 5u : 0u);
        // Back to review so the next case starts there.
        if (c.monitoring)
            core.session.ReviewCommand();
    }
    // These checks follow the third case, the only one that loads.
    EXPECT_EQ(view.logName, "Drop.DaT");
    EXPECT_EQ(core.session.statusState(), StatusState::File);
    EXPECT_EQ(core.logCommands.state().currentComment.substr(0, 9), "short one");
    EXPECT_FALSE(core.settingsState.analogFromLog) << "a drop applies no header fields";
    // The title still starts as the connected logger set it.
    EXPECT_EQ(core.link.state().titleText.rfind("Tallyhawk Console   TK-Max/R7", 0), 0u)
        << "the title stays the connected logger's";
}

// Saving a loaded log with no logger identified since start: the calibration read opens the
// port, finds no firmware that carries a calibration and says so once; the file is written
// without a calibration block.
TEST_F(LogCommandsTest, SaveWithNoLoggerIdentifiedSaysWhyTheCalibrationIsMissing)
{
    // The log is loaded before any logger has been identified, so loggerVersion is still 0.
    WriteAll(dir / "three.dat", SmallLog(3, 0));
    ASSERT_TRUE(core.logCommands.BeginLoad());
    ASSERT_EQ(core.logCommands.Load(dir / "three.dat"), LoadOutcome::Action::Loaded);
    ASSERT_EQ(core.link.state().loggerVersion, 0.0f);
    ASSERT_TRUE(shell.messages.empty());

    ASSERT_TRUE(core.logCommands.BeginSave());
    // The save still succeeds: the calibration read reports its problem once under "Error", and
    // the file's calibration flag at byte 64 stays 0.
    ASSERT_TRUE(save(dir / "saved.dat", SaveFileType::Dat).ok);
    const std::vector<std::pair<std::string, std::string>> shown{
        {"Version  mismatch.  Please reflash the Tallyhawk", "Error"}};
    EXPECT_EQ(shell.messages, shown);
    const std::vector<std::uint8_t> file = ReadAll(dir / "saved.dat");
    ASSERT_EQ(file.size(), 1024 + 3 * kRecordSize) << "no calibration block";
    EXPECT_EQ(file[64], 0) << "calibration flag";
    EXPECT_EQ(view.logName, "saved.dat");
}

// tallyhawk-log export loads a log as the console's Load does, so its text is the console's
// after Load to the byte, times counted from the first frame although the logger's clock ran
// before the recording.
TEST_F(LogCommandsTest, ToolExportIsTheConsolesExportAfterLoad)
{
    const fs::path ini = dir / "console.INI";
    // These first settings set Analog2 to 3, seen in code as sensorType[1].
    WriteAll(ini, TextBytes("[Data]\nBarometer=95.5\n[AnalogChannels]\nAnalog2=3\n"));
    core.session.ReadSettings(true);
    record(40);
    // The first record's frame time is over 500, so the logger's clock ran before recording; the
    // exported times must still start at 0.00.
    ASSERT_GT(ReadU32(core.store.Record(0).data(), frame_byte::kFrameTime), 500u);
    ASSERT_TRUE(core.logCommands.BeginSave());
    ASSERT_TRUE(save(dir / "run.dat", SaveFileType::Dat).ok);

    // A later start with another analog configuration; the log brings its own back.
    WriteAll(ini, TextBytes("[Data]\nBarometer=95.5\n[AnalogChannels]\nAnalog2=0\n"));
    core.session.ReadSettings(true);
    forgetStore();
    ASSERT_TRUE(core.logCommands.BeginLoad());
    ASSERT_EQ(core.logCommands.Load(dir / "run.dat"), LoadOutcome::Action::Loaded);
    // The settings file now says 0, yet the loaded log brings back 3.
    ASSERT_EQ(core.settings.analog.sensorType[1], 3);
    ASSERT_TRUE(core.logCommands.BeginSave());
    ASSERT_TRUE(save(dir / "console.csv", SaveFileType::Csv).ok);

    const std::string log = (dir / "run.dat").string();
    const std::string csv = (dir / "tool.csv").string();
    const std::string settings = ini.string();
    // The tool is given the same log and the current settings file; its CSV must equal the
    // console's to the byte.
    const std::vector<std::string_view> args{"export", log, csv, "--settings", settings};
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(log_tool::Run(args, out, err), log_tool::kExitOk) << err.str();
    const std::vector<std::uint8_t> console = ReadAll(dir / "console.csv");
    EXPECT_EQ(ReadAll(dir / "tool.csv"), console);
    const std::string text(console.begin(), console.end());
    // The first line after the heading starts with a time of 0.00.
    EXPECT_EQ(text.substr(text.find('\n') + 1, 7), "0.00 , ") << text.substr(0, 300);
}

} // namespace
} // namespace th
