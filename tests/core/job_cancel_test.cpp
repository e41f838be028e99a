// Every composite job (the log download, the Tune button's fetch, Save's calibration read, the
// calibration upload) ended at each of its phases by each way a user stops or leaves: Review,
// Exit, the close box and a signal (both of which the window forwards to the core's one Quit).
// Afterwards no job runs, the port is free, the logger hears nothing more, nothing is written
// and nothing more is shown or heard; only a user who stays is told an upload was cut short.
// On the whole core over the in-process simulated logger, virtual time.
#include "core_on_sim.h"

#include "command/console_view.h"
#include "logfile/onboard_logs.h"
#include "sim/default_calibration.h"
#include "tune/tune_transfers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;

// Close and Signal take the same route, core.commands.Quit, in Rig::cancel.
enum class Cancel { Review, Exit, Close, Signal };
enum class Work { Download, TuneButton, Save, Upload };

// A phase counts as reached once its request counter rises above the count taken before the job
// started.
struct Phase {
    const char* name;
    // The request that shows the job has reached the phase: identify (-1) or a command type.
    int request;
};

// The request numbers are command types, used as indexes into the simulated logger's command
// counters.
const std::map<Work, std::vector<Phase>> kPhases = {
    {Work::Download,
        {{"identify", -1}, {"serial number", 2}, {"directory", 14}, {"calibration", 11},
            {"chunks", 16}}},
    {Work::TuneButton, {{"identify", -1}, {"calibration", 11}}},
    {Work::Save, {{"calibration", 11}}},
    {Work::Upload, {{"image", 10}, {"parameters", 8}}},
};

// Records only how many times quit was called; Exit must call it once, and every other way of
// stopping none.
class QuitView final : public ConsoleView {
public:
    int currentPage() const override { return 0; }
    void showPage(int) override { }
    void stopTimers() override { }
    void quit() override { ++quits; }
    void saveLog() override { }
    void loadLog() override { }
    void saveSnapshot() override { }
    void quickSaveSettings() override { }
    int quits = 0;
};

// A scratch folder of its own, made before the core that keeps its settings file there.
struct Scratch {
    // The process id and the test's name keep parallel processes and tests from sharing a folder.
    fs::path folder = fs::temp_directory_path()
        / ("th_cancel_" + std::to_string(::getpid()) + "_"
            + linktest::FileNamePart(
                ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Scratch()
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "recovery");
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// Scratch is the first base, so the folder exists before core is built with a settings path inside
// it. Rig also acts as the views, the chooser and the console for the logs and transfers members.
class Rig final : Scratch, OnboardLogsView, TuneTransferView, CalFileChooser, TransferConsole {
public:
    // core's arguments are members declared before core, so they are built before it is.
    Rig()
        : Scratch()
        , core({port, clock, shell, sound, sessionView}, folder / "recovery" / "console.INI")
    {
        core.session.ReadSettings(true);
        core.session.ReviewCommand();
        core.exitRecovery.SetFolder(folder / "recovery");
        core.commands.attach(view);
    }

    // Each step polls the logger once and then advances the virtual clock by 55.
    void tick(int count)
    {
        for (int i = 0; i < count; ++i) {
            core.link.PollLogger();
            clock.advance(55);
        }
    }
    // What has to be there before the job: a recording to save.
    void prepare(Work work)
    {
        if (work == Work::Save)
            record();
        if (work == Work::Upload)
            writeUploadFile();
    }
    void start(Work work)
    {
        switch (work) {
        case Work::Download:
            logs.btnDownloadLogsClick();
            break;
        case Work::TuneButton:
            transfers.btnTuneClick();
            break;
        case Work::Save:
            // ASSERT inside a void method ends only this call, so start returns without starting
            // the save.
            ASSERT_TRUE(core.logCommands.BeginSave());
            core.logCommands.Save(folder / "saved.dat", SaveFileType::Dat,
                [this](const WriteResult& r) { saveResults.push_back(r); });
            break;
        case Work::Upload:
            transfers.btnUploadCalClick();
            break;
        }
    }
    void cancel(Cancel how)
    {
        switch (how) {
        case Cancel::Review:
            core.commands.Execute({CommandId::Review});
            break;
        case Cancel::Exit:
            core.commands.Execute({CommandId::Exit});
            break;
        case Cancel::Close:
        case Cancel::Signal:
            // quitDone gets one entry each time the Quit callback runs; the test checks only how
            // many entries there are.
            core.commands.Quit([this](bool written) { quitDone.push_back(written); });
            break;
        }
    }
    [[nodiscard]] int requests(int type)
    {
        const SimCounters& c = port.logger().counters();
        // An identify phase is marked by -1, which reads identifyRequests instead of a command
        // counter.
        return type < 0 ? c.identifyRequests : c.commands[static_cast<std::size_t>(type)];
    }
    [[nodiscard]] std::map<std::string, std::uintmax_t> files() const
    {
        std::map<std::string, std::uintmax_t> found;
        // Maps each file's path, relative to the folder, to its size, so any file added or changed
        // after the cancel shows up.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                found[entry.path().lexically_relative(folder).string()] = entry.file_size();
        return found;
    }

    // OnboardLogsView
    void showLogStatus(const std::string& text) override { shown.push_back(text); }
    void showProgress(int, int) override { }
    void hideProgress() override { }
    // Answers yes at once, so a download never waits on a user.
    void confirmReset(std::function<void(bool)> answer) override { answer(true); }
    // TuneTransferView
    void setTransferProgress(int) override { }
    void hideTransferProgress() override { }
    void reloadTuneWindow() override { shown.emplace_back("reload tune"); }
    void showTuneWindow() override { shown.emplace_back("show tune"); }
    void closeTuneWindow() override { }
    void chooseCalFile(const CalFileRequest&, CalFileChosen chosen) override
    {
        // The callback runs only when prepare wrote an upload file; otherwise the choice is never
        // answered.
        if (uploadFile)
            chosen(uploadFile);
    }
    // TransferConsole
    bool polling() const override { return IsPolling(core.session.mode()); }
    void reviewCommand() override { core.session.ReviewCommand(); }

    using Scratch::folder;
    VirtualClock clock;
    linktest::FakePump pump;
    linktest::RecordingShell shell;
    linktest::QuietSessionView sessionView;
    linktest::QuietSound sound;
    SimSerialPort port{SimOptions{}, clock, pump};
    ConsoleCore core;
    QuitView view;
    bool tuneShown = true;
    // These lambdas read core, tuneShown and folder when called, so they see current values rather
    // than copies.
    OnboardLogs logs{{core.link, shell, core.settings, core.logCommands.state(),
                         [this] { return core.session.mode(); }, [this] { return tuneShown; },
                         [this] { return folder; }, [] { return std::string("Log "); }},
        *this};
    TuneTransfers transfers{{core.link, shell, core.calibration, *this, *this, *this}};
    std::vector<std::string> shown;
    std::vector<WriteResult> saveResults;
    std::vector<bool> quitDone;
    std::optional<fs::path> uploadFile;

private:
    // A calibration file whose every byte differs from the logger's, so every block is written.
    void writeUploadFile()
    {
        std::vector<char> bytes(kCalBlockSize);
        const CalibrationImage image = defaultCalibrationImage();
        for (std::size_t i = 0; i < image.size(); ++i)
            bytes[i] = static_cast<char>(~image[i]);
        uploadFile = folder / "upload.bin";
        // The temporary stream is flushed and closed at the end of the statement, before any
        // chooser hands the path out.
        std::ofstream(*uploadFile, std::ios::binary).write(bytes.data(), std::ssize(bytes));
    }
    void record()
    {
        // Monitors for 30 ticks, records for 20, then returns to Review, leaving a recording for
        // Save to write.
        core.session.MonitorCommand();
        tick(30);
        core.session.RecordCommand();
        tick(20);
        core.session.ReviewCommand();
    }
};

const char* Name(Cancel how)
{
    switch (how) {
    case Cancel::Review:
        return "Review";
    case Cancel::Exit:
        return "Exit";
    case Cancel::Close:
        return "close";
    case Cancel::Signal:
        return "signal";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

const char* Name(Work work)
{
    switch (work) {
    case Work::Download:
        return "download";
    case Work::TuneButton:
        return "Tune button";
    case Work::Save:
        return "Save";
    case Work::Upload:
        return "upload";
    }
    return "";
}

TEST(JobCancel, EveryCompositeJobEndsCleanlyAtEveryPhase)
{
    // Each job, phase and way of stopping gets a fresh Rig, so no state carries over between
    // combinations.
    for (const auto& [work, phases] : kPhases) {
        for (std::size_t p = 0; p < phases.size(); ++p) {
            for (const Cancel how : {Cancel::Review, Cancel::Exit, Cancel::Close, Cancel::Signal}) {
                SCOPED_TRACE(
                    std::string(Name(work)) + " at " + phases[p].name + " by " + Name(how));
                Rig rig;
                rig.prepare(work);
                const int before = rig.requests(phases[p].request);
                rig.start(work);
                // Polls for at most 400 ticks; the ASSERT below then fails if the counter never
                // rose.
                for (int i = 0; i < 400 && rig.requests(phases[p].request) == before; ++i)
                    rig.tick(1);
                ASSERT_GT(rig.requests(phases[p].request), before) << "the phase was reached";
                // The job must still be running, so the cancel lands partway through rather than
                // after it finished.
                ASSERT_TRUE(rig.core.link.jobRunning());
                // Counts of messages shown and beeps are taken before the cancel, to compare with
                // later.
                const std::size_t shownBefore = rig.shell.messages.size() + rig.shown.size();
                const int beepsBefore = rig.shell.beeps;

                rig.cancel(how);
                // No job, the port free, and a quit through within the call: no exchange was
                // on the wire between ticks.
                EXPECT_FALSE(rig.core.link.jobRunning());
                EXPECT_FALSE(rig.core.link.portBusy());
                EXPECT_EQ(
                    rig.quitDone.size(), how == Cancel::Close || how == Cancel::Signal ? 1u : 0u);
                EXPECT_EQ(rig.view.quits, how == Cancel::Exit ? 1 : 0);
                // Files, command counts and shown messages are all snapshotted after the cancel,
                // so anything the cancel itself produced is allowed but nothing later is.
                const auto files = rig.files();
                const auto requests = rig.port.logger().counters().commands;
                const int identifies = rig.requests(-1);
                const std::size_t shownAfterCancel = rig.shell.messages.size() + rig.shown.size();
                if (work == Work::Upload) {
                    // Only a user who stays hears that the logger may hold part of the file.
                    const bool boxed = std::any_of(rig.shell.messages.begin(),
                        rig.shell.messages.end(),
                        [](const auto& m) { return m.first.rfind("Upload cancelled", 0) == 0; });
                    EXPECT_EQ(boxed, how == Cancel::Review);
                }

                rig.tick(400); // longer than any phase left would take
                EXPECT_FALSE(rig.core.link.jobRunning());
                EXPECT_EQ(rig.files(), files) << "nothing written after the cancel";
                EXPECT_EQ(rig.port.logger().counters().commands, requests);
                EXPECT_EQ(rig.requests(-1), identifies);
                EXPECT_EQ(rig.shell.messages.size() + rig.shown.size(), shownAfterCancel);
                EXPECT_EQ(rig.shell.beeps, beepsBefore) << "the user ended it: nothing to hear";
                EXPECT_FALSE(rig.transfers.running());
                EXPECT_FALSE(rig.logs.working());
                if (work == Work::TuneButton) {
                    // For the Tune button even the cancel itself shows nothing, so the count is
                    // compared with the one from before the cancel.
                    EXPECT_EQ(rig.shown.size() + rig.shell.messages.size(), shownBefore)
                        << "no tune window, no message";
                }
                if (work == Work::Save) {
                    EXPECT_FALSE(fs::exists(rig.folder / "saved.dat"));
                    ASSERT_EQ(rig.saveResults.size(), 1u);
                    EXPECT_FALSE(rig.saveResults[0].ok);
                    // The save callback runs exactly once, reporting the cancellation rather than
                    // success.
                    EXPECT_EQ(rig.saveResults[0].reason, LogCommands::kSaveCancelled);
                }
                // Before the last phase, the download must not have created any file outside the
                // recovery folder.
                if (work == Work::Download && p + 1 < phases.size()) {
                    for (const auto& [name, size] : files)
                        EXPECT_EQ(name.rfind("recovery", 0), 0u) << name << ": none before chunks";
                }
            }
        }
    }
}

} // namespace
} // namespace th
