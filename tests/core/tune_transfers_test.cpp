// The calibration transfers and the Tune button against the in-process simulated logger on
// virtual time: each runs as a link job while the ticks go on.
#include "tune/tune_transfers.h"

#include "fake_port.h"
#include "file_bytes.h"

#include "link/link.h"
#include "logfile/log_loader.h"
#include "sim/sim_serial_port.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using filetest::WriteAll;

using linktest::kTickMs;

// One object serves as the transfer view, the file chooser and the console given to TuneTransfers,
// recording every call. Members are built in declaration order, so link comes after the port,
// clock, shell, settings, hooks and calibration it takes, and transfers after link. dir is named
// by process id and test name, so two runs or two tests do not share a folder.
struct TransferRig final : TuneTransferView, CalFileChooser, TransferConsole {
    VirtualClock clock;
    linktest::FakePump pump;
    SimSerialPort port;
    linktest::RecordingShell shell;
    Settings settings;
    linktest::RecordingHooks hooks;
    CalibrationState calibration;
    Link link{port, clock, shell, settings, hooks, calibration};
    TuneTransfers transfers{{link, shell, calibration, *this, *this, *this}};
    fs::path dir;

    std::vector<std::string> viewCalls;
    std::vector<int> progress;
    std::vector<CalFileRequest> requests;
    std::optional<fs::path> answer;

    explicit TransferRig(SimOptions options = {})
        : port(options, clock, pump)
        , dir(fs::temp_directory_path()
              / ("th_transfers_" + std::to_string(::getpid()) + "_"
                  + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Clears what an earlier run with the same process id and test name left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The rig starts in Review. onReview stands for the shell's Review command: it sets the
        // mode back and resets the link for Review.
        hooks.currentMode = OperatingMode::Review;
        hooks.onReview = [this] {
            hooks.currentMode = OperatingMode::Review;
            link.ResetForReview();
        };
    }
    ~TransferRig() override
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void setTransferProgress(int percent) override { progress.push_back(percent); }
    void hideTransferProgress() override { viewCalls.emplace_back("hide"); }
    void reloadTuneWindow() override { viewCalls.emplace_back("reload"); }
    void showTuneWindow() override { viewCalls.emplace_back("show"); }
    void closeTuneWindow() override { viewCalls.emplace_back("close"); }
    void chooseCalFile(const CalFileRequest& request, CalFileChosen chosen) override
    {
        // Records the request and answers with answer before chooseCalFile returns.
        requests.push_back(request);
        chosen(answer);
    }
    // The transfers see polling from the mode the hooks hold, which monitor() and onReview set.
    bool polling() const override { return IsPolling(hooks.currentMode); }
    void reviewCommand() override { hooks.reviewCommand(); }

    void tick(int n = 1)
    {
        // Each tick polls the logger once, then moves virtual time on by kTickMs, so every lead
        // and timeout in the link runs on ticks.
        for (int i = 0; i < n; ++i) {
            link.PollLogger();
            clock.advance(kTickMs);
        }
    }
    // Ticks until the transfer has ended; the virtual milliseconds it took.
    std::uint32_t finish()
    {
        const std::uint32_t start = clock.nowMs();
        // At most 5000 ticks, so a transfer that never ends fails the check below rather than
        // hanging. finish returns the virtual milliseconds spent.
        for (int i = 0; i < 5000 && transfers.running(); ++i)
            tick();
        EXPECT_FALSE(transfers.running());
        return clock.nowMs() - start;
    }
    void monitor(int ticks)
    {
        // The port is opened over ticks first. Only then does the mode say Monitoring, so the
        // later ticks poll.
        ASSERT_EQ(linktest::OpenPortByTicks(link, [this] { tick(); }), PortResult::Open);
        hooks.currentMode = OperatingMode::Monitoring;
        tick(ticks);
    }
    // Counts the commands of one type the simulated logger has taken.
    [[nodiscard]] int commands(int type) { return port.logger().counters().commands[type]; }
    [[nodiscard]] const CalibrationImage& simImage() { return port.logger().calibrationImage(); }
    [[nodiscard]] const ParameterBlock& simParams() { return port.logger().parameterBlock(); }
};

// A calibration file whose every image byte and parameter differs from the logger's.
std::vector<std::uint8_t> OtherCalibration(std::size_t size = kCalBlockSize)
{
    // Image bytes are inverted and parameters raised by one; a byte that wraps from 255 to 0 still
    // differs. Bytes from kCalReadSize to the end are 0xA5, and the rest stays 0.
    std::vector<std::uint8_t> file(size, 0);
    const CalibrationImage image = defaultCalibrationImage();
    const ParameterBlock params = defaultParameterBlock();
    for (std::size_t i = 0; i < image.size(); ++i)
        file[i] = static_cast<std::uint8_t>(~image[i]);
    for (std::size_t i = 0; i < params.size(); ++i)
        file[kCalImageSize + i] = static_cast<std::uint8_t>(params[i] + 1);
    for (std::size_t i = kCalReadSize; i < size; ++i)
        file[i] = 0xA5;
    return file;
}

using Messages = std::vector<std::pair<std::string, std::string>>;

TEST(TuneTransfers, ConnectWith46ReadsTheCalibrationBeforeTheFirstFrameWhileTheTicksGoOn)
{
    TransferRig rig;
    rig.monitor(1);
    int readingTicks = 0;
    // Stops at the first frame, within 60 ticks. A tick during which the link reads the
    // calibration must still run the tick's duties, seen as a statusTexts call among that tick's
    // hook calls.
    for (int i = 0; i < 60 && rig.hooks.frames.empty(); ++i) {
        const auto before = rig.hooks.calls.size();
        rig.tick();
        if (rig.link.calibrationReading()) {
            ++readingTicks;
            const std::vector<std::string> duties(
                rig.hooks.calls.begin() + static_cast<std::ptrdiff_t>(before),
                rig.hooks.calls.end());
            EXPECT_NE(std::find(duties.begin(), duties.end(), "statusTexts"), duties.end())
                << "the tick's duties run during the read";
        }
    }
    EXPECT_GT(readingTicks, 9) << "the read spans ticks: at least its 500 ms lead";
    EXPECT_EQ(rig.hooks.framesAtAdoption, 0) << "adopted before any frame";
    ASSERT_FALSE(rig.hooks.frames.empty());
    // The blocks the rig holds equal the simulated logger's image and parameters.
    EXPECT_TRUE(
        std::equal(rig.simImage().begin(), rig.simImage().end(), rig.calibration.calBlock.begin()));
    EXPECT_TRUE(std::equal(
        rig.simParams().begin(), rig.simParams().end(), rig.calibration.paramBlock.begin()));
}

TEST(TuneTransfers, TuneButton)
{
    struct Case {
        const char* name;
        std::uint8_t minor;
        bool portOpens;
        bool monitoringFirst;
        bool calLoaded;
        Messages messages;
        std::vector<std::string> view;
        int beeps;
        int imageReads;
    };
    // minor sets the simulated logger's version minor, and portOpens false makes opening fail.
    // Only 4.6 reads the image once, reloads and shows the window. 4.5 gives one beep and loads
    // nothing, whether monitored first or not. No port with nothing loaded gives the message.
    const Case cases[] = {
        {"version 0, no port", 6, false, false, false,
            {{"Could not connect and no cal data currently loaded ", "TKC error"}}, {}, 0, 0},
        {"version 0, logger 4.6", 6, true, false, true, {}, {"reload", "show"}, 0, 1},
        {"logger 4.5 while monitoring", 5, true, true, false, {}, {}, 1, 0},
        {"version 0, logger 4.5", 5, true, false, false, {}, {}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimOptions options;
        options.versionMinor = c.minor;
        TransferRig rig(options);
        if (c.monitoringFirst)
            rig.monitor(20);
        // Set after monitor, so the monitoring case has its port open before opening is made to
        // fail.
        rig.port.setOpenFails(!c.portOpens);
        rig.transfers.btnTuneClick();
        rig.finish();
        EXPECT_EQ(rig.shell.messages, c.messages);
        EXPECT_EQ(rig.viewCalls, c.view);
        EXPECT_EQ(rig.shell.beeps, c.beeps);
        EXPECT_EQ(rig.calibration.calLoaded, c.calLoaded);
        EXPECT_EQ(rig.commands(11), c.imageReads);
        // Every case ends in Review.
        EXPECT_EQ(rig.hooks.currentMode, OperatingMode::Review);
        if (c.calLoaded) {
            EXPECT_TRUE(std::equal(
                rig.simImage().begin(), rig.simImage().end(), rig.calibration.calBlock.begin()));
        }
        // With a calibration held the window just shows.
        rig.viewCalls.clear();
        const int before = rig.commands(11);
        // With calLoaded set, the button only shows the window and sends no image read.
        rig.calibration.calLoaded = true;
        rig.transfers.btnTuneClick();
        EXPECT_EQ(rig.viewCalls, std::vector<std::string>{"show"});
        EXPECT_EQ(rig.commands(11), before);
    }
}

TEST(TuneTransfers, DownloadWithNoPortReadsNothingAndHoldsTheBlock)
{
    TransferRig rig;
    rig.port.setOpenFails(true);
    rig.calibration.calBlock.fill(0x42);
    // Without a port the click ends at once. Nothing runs, calLoaded is set while the block keeps
    // its 0x42 bytes, no file is asked for and nothing is said.
    rig.transfers.btnDownloadCalClick(TuneTransfers::DownloadFrom::Button);
    EXPECT_FALSE(rig.transfers.running());
    EXPECT_TRUE(rig.calibration.calLoaded);
    EXPECT_TRUE(std::all_of(rig.calibration.calBlock.begin(), rig.calibration.calBlock.end(),
        [](std::uint8_t b) { return b == 0x42; }));
    EXPECT_TRUE(rig.requests.empty()) << "no file asked for, none written";
    EXPECT_TRUE(rig.shell.messages.empty());
    EXPECT_TRUE(rig.shell.tones.empty());
    EXPECT_EQ(rig.viewCalls, (std::vector<std::string>{"hide", "reload"}));
}

TEST(TuneTransfers, DownloadFromThePageSelectionWritesTempCalFile)
{
    TransferRig rig;
    ASSERT_EQ(linktest::OpenPortByTicks(rig.link, [&rig] { rig.tick(); }), PortResult::Open);
    // Sets the version a connect would have read, since the port was opened without one.
    rig.link.takeVersion(4, 6);
    const fs::path cwd = fs::current_path();
    // The page-selection download writes TempCalFile.bin into the working directory, so the test
    // moves it to dir. It moves back before the next ASSERT could leave the test with the
    // directory changed.
    fs::current_path(rig.dir);
    rig.transfers.btnDownloadCalClick(TuneTransfers::DownloadFrom::PageSelection);
    const std::uint32_t took = rig.finish();
    fs::current_path(cwd);
    // 8192 bytes: the image from 0, the parameters from 4096, and zeros from 4131 on. The same
    // bytes are adopted as calBlock.
    const std::vector<std::uint8_t> file = ReadAll(rig.dir / "TempCalFile.bin");
    ASSERT_EQ(file.size(), 8192u);
    EXPECT_TRUE(std::equal(rig.simImage().begin(), rig.simImage().end(), file.begin()));
    EXPECT_TRUE(std::equal(rig.simParams().begin(), rig.simParams().end(), file.begin() + 4096));
    EXPECT_TRUE(
        std::all_of(file.begin() + 4131, file.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(rig.requests.empty());
    EXPECT_TRUE(rig.calibration.calLoaded);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), rig.calibration.calBlock.begin()));
    ASSERT_FALSE(rig.progress.empty());
    // Progress starts at 0, ends at 100 and never falls.
    EXPECT_EQ(rig.progress.front(), 0);
    EXPECT_EQ(rig.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(rig.progress.begin(), rig.progress.end()));
    EXPECT_EQ(rig.viewCalls, (std::vector<std::string>{"hide", "reload"}));
    EXPECT_GE(took, 600u) << "the 500 ms lead and the 100 ms at the end";
    std::cout << "[ measured ] download of the calibration: " << took << " ms of virtual time\n";
}

TEST(TuneTransfers, DownloadFromTheButtonSavesWhereTheUserChooses)
{
    TransferRig rig;
    ASSERT_EQ(linktest::OpenPortByTicks(rig.link, [&rig] { rig.tick(); }), PortResult::Open);
    rig.link.takeVersion(4, 6);
    // The chooser's answer is where the file goes. The request carries the title, the suggested
    // name and the pattern.
    rig.answer = rig.dir / "mine.bin";
    rig.transfers.btnDownloadCalClick();
    rig.finish();
    ASSERT_EQ(rig.requests.size(), 1u);
    EXPECT_EQ(rig.requests[0].title, "Save Tune File");
    EXPECT_EQ(rig.requests[0].initialName, "CalFile.bin");
    EXPECT_EQ(rig.requests[0].pattern, "*.bin");
    EXPECT_EQ(ReadAll(rig.dir / "mine.bin").size(), 8192u);

    // A file that cannot be written is reported and leaves nothing behind.
    rig.answer = rig.dir / "no such folder" / "mine.bin";
    rig.transfers.btnDownloadCalClick();
    rig.finish();
    ASSERT_EQ(rig.shell.messages.size(), 1u);
    EXPECT_EQ(rig.shell.messages[0].first.rfind("Could not write ", 0), 0u);
    EXPECT_EQ(rig.shell.messages[0].second, "Save Tune File");
    EXPECT_FALSE(fs::exists(rig.dir / "no such folder"));
}

TEST(TuneTransfers, UploadOfAShortFileSendsNothing)
{
    TransferRig rig;
    // One byte short of 8192. The file is refused after the port search, and no image block or
    // parameter write is sent. calLoaded, set true beforehand, is cleared.
    WriteAll(rig.dir / "short.bin", OtherCalibration(8191));
    rig.answer = rig.dir / "short.bin";
    rig.calibration.calLoaded = true;
    rig.transfers.btnUploadCalClick();
    rig.finish(); // the port search, then the file
    EXPECT_EQ(rig.shell.messages, (Messages{{"Could not open file", "File Error"}}));
    EXPECT_FALSE(rig.calibration.calLoaded);
    EXPECT_EQ(rig.commands(10) + rig.commands(8), 0);
    EXPECT_EQ(rig.viewCalls, std::vector<std::string>{"hide"});
}

TEST(TuneTransfers, UploadWritesEveryBlockAndTheParameters)
{
    struct Case {
        const char* name;
        SimOptions options;
        std::size_t fileSize;
        int blockWrites;
        int restarts;
        bool paramsWritten;
        Messages messages;
    };
    SimOptions tenthCorrupt;
    tenthCorrupt.corruptReadbackAt = 10;
    SimOptions alwaysCorrupt;
    alwaysCorrupt.badReadback = true;
    const Messages failed{{"File upload error", "Upload Error"}};
    // 64 block writes make a whole image. With the 10th read-back corrupted, 9 good writes and the
    // bad 10th are followed by a restart of all 64, with one beep. With every read-back corrupted,
    // each pass ends at its first block: kMaxImageRestarts restarts make kMaxImageRestarts + 1
    // writes, the parameters are never written, and the message adds a beep.
    const Case cases[] = {
        {"every block reads back equal", {}, 8192, 64, 0, true, {}},
        {"a longer file: its first 8192 bytes", {}, 9000, 64, 0, true, {}},
        {"the 10th read-back corrupted", tenthCorrupt, 8192, 9 + 1 + 64, 1, true, {}},
        {"every read-back corrupted", alwaysCorrupt, 8192, CalUploadJob::kMaxImageRestarts + 1,
            CalUploadJob::kMaxImageRestarts, false, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferRig rig(c.options);
        const std::vector<std::uint8_t> file = OtherCalibration(c.fileSize);
        WriteAll(rig.dir / "cal.bin", file);
        rig.answer = rig.dir / "cal.bin";
        rig.transfers.btnUploadCalClick();
        ASSERT_TRUE(rig.transfers.running());
        const std::uint32_t took = rig.finish();
        EXPECT_EQ(rig.commands(10), c.blockWrites);
        // Every block write is followed by a read-back, so both counts match.
        EXPECT_EQ(rig.commands(9), c.blockWrites) << "each write read back";
        EXPECT_EQ(rig.commands(8), c.paramsWritten ? 1 : 0);
        EXPECT_EQ(rig.shell.messages, c.messages);
        EXPECT_EQ(rig.shell.beeps, c.restarts + (c.messages.empty() ? 0 : 1));
        // calLoaded holds after a failed upload too, and the window is hidden and reloaded in
        // every case.
        EXPECT_TRUE(rig.calibration.calLoaded);
        EXPECT_EQ(rig.viewCalls, (std::vector<std::string>{"hide", "reload"}));
        const auto drops = std::adjacent_find(
            rig.progress.begin(), rig.progress.end(), [](int a, int b) { return b < a; });
        // A fall in the progress list is expected exactly when a restart happened and the upload
        // still got as far as the parameters.
        EXPECT_EQ(drops != rig.progress.end(), c.restarts > 0 && c.paramsWritten)
            << "the bar goes back to 0 when the image starts again";
        if (!c.paramsWritten)
            continue;
        // The logger and the rig hold the file's first 8192 bytes: image at 0, parameters at 4096.
        EXPECT_TRUE(std::equal(rig.simImage().begin(), rig.simImage().end(), file.begin()));
        EXPECT_TRUE(
            std::equal(rig.simParams().begin(), rig.simParams().end(), file.begin() + 4096));
        EXPECT_TRUE(std::equal(rig.calibration.paramBlock.begin(), rig.calibration.paramBlock.end(),
            file.begin() + 4096));
        EXPECT_EQ(rig.progress.back(), 100);
        std::cout << "[ measured ] upload, " << c.name << ": " << took
                  << " ms of virtual time at 18 ticks a second\n";
    }
}

TEST(TuneTransfers, UploadCancelledHalfWayByReviewPollsOnTheNextTick)
{
    TransferRig rig;
    WriteAll(rig.dir / "cal.bin", OtherCalibration());
    rig.answer = rig.dir / "cal.bin";
    rig.transfers.btnUploadCalClick();
    // Ticks, at most 2000 times, until the bar reaches 50, with the upload still running.
    for (int i = 0; i < 2000 && (rig.progress.empty() || rig.progress.back() < 50); ++i)
        rig.tick();
    ASSERT_TRUE(rig.transfers.running());
    const int written = rig.commands(10);
    // Review in mid-upload ends the transfer and the link job at once, with one Upload Error
    // message that says cancelled.
    rig.hooks.onReview();
    EXPECT_FALSE(rig.transfers.running());
    EXPECT_FALSE(rig.link.jobRunning());
    ASSERT_EQ(rig.shell.messages.size(), 1u);
    EXPECT_EQ(rig.shell.messages[0].second, "Upload Error");
    EXPECT_NE(rig.shell.messages[0].first.find("cancelled"), std::string::npos);
    EXPECT_EQ(rig.viewCalls, (std::vector<std::string>{"hide", "reload"}));

    rig.hooks.calls.clear();
    rig.tick();
    // The next tick starts with autoRecordHold, the first duty recorded for an ordinary tick.
    EXPECT_EQ(rig.hooks.calls.front(), "autoRecordHold") << "the next tick is the usual one";
    rig.tick(5);
    // At most the one block write already on the line when Review came.
    EXPECT_LE(rig.commands(10), written + 1) << "only what was already on the line";
    // After the cancel the port opens again, monitoring runs and frames arrive.
    rig.monitor(60);
    EXPECT_TRUE(rig.link.state().connected);
    EXPECT_GT(rig.hooks.frames.size(), 10u) << "polling as usual";
}

// Marks of writes the logger did not confirm, over image, parameters and the memory byte.
void MarkSome(CalibrationState& calibration)
{
    // One mark of each kind (image bytes, a parameter and the memory flag), so the clearing of
    // each kind is checked.
    calibration.unconfirmed.image.set(100);
    calibration.unconfirmed.image.set(4000);
    calibration.unconfirmed.params.set(6);
    calibration.unconfirmed.memory = true;
}

// Every wholesale replacement of the calibration adopts it whole: the marks described the
// calibration before and are gone.
TEST(TuneTransfers, EveryWholesaleReplacementClearsTheMarks)
{
    struct Row {
        const char* name;
        std::function<void(TransferRig&)> replace;
    };
    // Writes a file, uploads it and ticks the upload to its end.
    const auto finishedUpload = [](TransferRig& rig) {
        WriteAll(rig.dir / "cal.bin", OtherCalibration());
        rig.answer = rig.dir / "cal.bin";
        rig.transfers.btnUploadCalClick();
        rig.finish();
    };
    const Row rows[] = {
        {"connect", [](TransferRig& rig) { rig.monitor(40); }},
        {"Tune button",
            [](TransferRig& rig) {
                rig.transfers.btnTuneClick();
                rig.finish();
            }},
        {"calibration download",
            [](TransferRig& rig) {
                rig.link.takeVersion(4, 6); // as a connect has left it
                rig.answer = rig.dir / "read.bin";
                rig.transfers.btnDownloadCalClick();
                rig.finish();
            }},
        {"upload", finishedUpload},
        {"log load",
            [](TransferRig& rig) {
                LoadResult loaded;
                loaded.calibrationComplete = true;
                // A load result with calibrationComplete set is adopted, and the adoption must
                // report so.
                ASSERT_TRUE(AdoptLoadedCalibration(loaded, rig.calibration));
            }},
        {"dropped log",
            [](TransferRig& rig) {
                LoadResult loaded;
                loaded.calibrationComplete = true;
                ASSERT_TRUE(AdoptDroppedCalibration(loaded, rig.calibration));
            }},
        {"log without a calibration",
            [](TransferRig& rig) { (void)AdoptLoadedCalibration({}, rig.calibration); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh rig per row, marked before its replacement runs.
        TransferRig rig;
        MarkSome(rig.calibration);
        row.replace(rig);
        EXPECT_EQ(rig.calibration.unconfirmed.image.count(), 0u);
        EXPECT_EQ(rig.calibration.unconfirmed.params.count(), 0u);
        EXPECT_FALSE(rig.calibration.unconfirmed.memory);
    }
}

// An upload that did not read back whole marks what the logger may not hold: the image from
// where the last pass stopped, and the parameters when they did not come back.
TEST(TuneTransfers, AnUploadThatDidNotEndMarksWhatDidNotReadBackEqual)
{
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled by Review" : "every read-back corrupted");
        SimOptions options;
        // badReadback only when not cancelled, so the two passes cover the two ways an upload
        // stops short.
        options.badReadback = !cancelled;
        TransferRig rig(options);
        WriteAll(rig.dir / "cal.bin", OtherCalibration());
        rig.answer = rig.dir / "cal.bin";
        rig.transfers.btnUploadCalClick();
        for (int i = 0; cancelled && i < 2000 && (rig.progress.empty() || rig.progress.back() < 50);
             ++i)
            rig.tick();
        if (cancelled)
            rig.hooks.onReview();
        rig.finish();
        const auto& marks = rig.calibration.unconfirmed;
        const auto& image = rig.simImage();
        // Every image byte the logger holds differently from calBlock must be marked.
        for (int a = 0; a < kCalImageSize; ++a) {
            const bool held = image[static_cast<std::size_t>(a)]
                == rig.calibration.calBlock[static_cast<std::size_t>(a)];
            if (!held) {
                ASSERT_TRUE(marks.image.test(static_cast<std::size_t>(a))) << a;
            }
        }
        EXPECT_GT(marks.image.count(), 0u);
        // Some bytes are marked. A cancelled upload marks fewer than all, while one that failed
        // every pass may mark every byte.
        EXPECT_LT(
            marks.image.count(), static_cast<std::size_t>(kCalImageSize) + (cancelled ? 0 : 1));
        // In both cases every parameter is marked.
        EXPECT_EQ(marks.params.count(), static_cast<std::size_t>(kParamBlockSize));
    }
}

// Every transfer that needs the port, asked for a moment after a Review closed it, searches for
// it over the ticks (the settle and the probe) and never handles an event inside an exchange:
// the logger found, the transfer goes on; no logger, the usual no-logger result; a Review
// during the search, nothing more happens.
TEST(TuneTransfers, AClosedPortIsSearchedForOverTheTicksWithoutPumping)
{
    enum class Start { TuneButton, Download, Upload, CalibrationRead };
    enum class End { Found, NoLogger, Review };
    struct Case {
        Start start;
        End end;
        int imageReads;
        int fileDialogs;
        bool noLoggerSignal;
        int beeps;
    };
    // Each start meets each end. Only a found logger reads the image (Tune button, download and
    // read) or opens a file dialog (download and upload). No logger gives the no-logger tones for
    // the Tune button and the read, one beep for the upload, and nothing for the download.
    const Case cases[] = {
        {Start::TuneButton, End::Found, 1, 0, false, 0},
        {Start::TuneButton, End::NoLogger, 0, 0, true, 0},
        {Start::TuneButton, End::Review, 0, 0, false, 0},
        {Start::Download, End::Found, 1, 1, false, 0},
        {Start::Download, End::NoLogger, 0, 0, false, 0}, // nothing said, as with no port
        {Start::Download, End::Review, 0, 0, false, 0},
        {Start::Upload, End::Found, 0, 1, false, 0},
        {Start::Upload, End::NoLogger, 0, 0, false, 1},
        {Start::Upload, End::Review, 0, 0, false, 0},
        {Start::CalibrationRead, End::Found, 1, 0, false, 0},
        {Start::CalibrationRead, End::NoLogger, 0, 0, true, 0},
        {Start::CalibrationRead, End::Review, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
            << "start " << static_cast<int>(c.start) << ", end " << static_cast<int>(c.end));
        TransferRig rig;
        // Monitoring and then Review leave the port closed with the logger already identified. The
        // records of messages, beeps, tones and view calls are reset after it.
        rig.monitor(20); // the logger identified, its calibration read at connect
        rig.hooks.onReview();
        rig.calibration.calLoaded = false;
        rig.shell.beeps = 0;
        rig.shell.tones.clear();
        rig.shell.messages.clear();
        rig.viewCalls.clear();
        // NoLogger is made by letting no open of the port succeed.
        rig.port.setOpenFails(c.end == End::NoLogger);
        // Any event pump during the case fails it.
        rig.pump.onPump = [] { ADD_FAILURE() << "events handled inside an exchange"; };
        const int imageReads = rig.commands(11);
        // Built for every case but started only by CalibrationRead, into block.
        LoggerCalibrationRead read(rig.link, rig.shell);
        std::array<std::uint8_t, kCalReadSize> block{};
        std::vector<JobResult> readEnds;
        const std::uint32_t asked = rig.clock.nowMs();
        switch (c.start) {
        case Start::TuneButton:
            rig.transfers.btnTuneClick();
            break;
        case Start::Download:
            rig.transfers.btnDownloadCalClick();
            break;
        case Start::Upload:
            rig.transfers.btnUploadCalClick();
            break;
        case Start::CalibrationRead:
            ASSERT_TRUE(read.start(block, [&readEnds](JobResult r) { readEnds.push_back(r); }));
            break;
        }
        // The start returns without ticking and with the port still shut; the search goes on in
        // the ticks that follow.
        EXPECT_EQ(rig.clock.nowMs(), asked) << "the call returns at once";
        EXPECT_FALSE(rig.port.isOpen()) << "the settle after the close comes first";
        EXPECT_TRUE(rig.transfers.running() || read.running());
        rig.tick();
        // The Review comes after one tick, while the search is under way.
        if (c.end == End::Review)
            rig.hooks.onReview();
        rig.finish();
        // finish waits on the transfers only, so the read gets its own bounded ticks.
        for (int i = 0; i < 200 && read.running(); ++i)
            rig.tick();
        EXPECT_FALSE(read.running());
        EXPECT_FALSE(rig.link.jobRunning());
        EXPECT_FALSE(rig.link.portBusy());
        EXPECT_EQ(rig.commands(11) - imageReads, c.imageReads);
        EXPECT_EQ(static_cast<int>(rig.requests.size()), c.fileDialogs);
        EXPECT_EQ(!rig.shell.tones.empty(), c.noLoggerSignal);
        EXPECT_EQ(rig.shell.beeps, c.beeps);
        EXPECT_TRUE(rig.shell.messages.empty());
        EXPECT_EQ(rig.pump.pumps, 0);
        if (c.start == Start::CalibrationRead) {
            // The read reports once: Done when the logger is found, Failed without one, Cancelled
            // after a Review.
            const JobResult expected = c.end == End::Found ? JobResult::Done
                : c.end == End::NoLogger                   ? JobResult::Failed
                                                           : JobResult::Cancelled;
            EXPECT_EQ(readEnds, std::vector<JobResult>{expected});
        }
        if (c.end == End::Review) {
            // After a Review the port stays closed and the window is never shown.
            EXPECT_FALSE(rig.port.isOpen());
            EXPECT_EQ(std::count(rig.viewCalls.begin(), rig.viewCalls.end(), "show"), 0)
                << "nothing shown after the Review";
        }
    }
}

} // namespace
} // namespace th
