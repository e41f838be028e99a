// The logger's own log memory through the link's jobs: directory, download into log files and
// reset, against the simulated logger paced at 115200 baud on virtual time.
#include "logfile/onboard_logs.h"

#include "link/link.h"
#include "logfile/downloaded_logs.h"

#include "file_bytes.h"
#include "onboard_logs_rig.h"
#include "write_fault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace th {
namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;

using linktest::kTickMs;
using onboardtest::kBase;
using onboardtest::LogName;
using onboardtest::LogsRig;
using onboardtest::TempFolder;

TEST(OnboardLogs, DownloadsInPacedChunksAndWritesOneFilePerLog)
{
    // The rig's default memory holds three logs of 100, 120 and 80 records, so 300 blocks of 256
    // bytes, 76800 bytes in all.
    LogsRig rig;
    rig.logs.Label10Click();
    rig.runOut();
    // The first status is shown while the directory is read and is then replaced by the count the
    // logger reported.
    EXPECT_EQ(rig.view.statuses, (std::vector<std::string>{"  -==-  ", "300 frames, 3 logs"}));

    const std::uint32_t start = rig.clock.nowMs();
    rig.logs.btnDownloadLogsClick();
    rig.runOut();
    // 76800 bytes are asked for in reads of at most 16384: four full reads take 65536, and the
    // fifth asks only for the 11264 that are left.
    EXPECT_EQ(rig.logger.counters().logReadLengths,
        (std::vector<std::uint32_t>{16384, 16384, 16384, 16384, 11264}));
    // At 115200 baud and a tick's delay per chunk at most; never failed on the 500 ms alone.
    const std::uint32_t wire = WireTimeMs(300 * 256);
    EXPECT_GE(rig.clock.nowMs() - start, wire);
    // Five chunks, each waiting at most a tick before the next is asked for, plus slack: the upper
    // bound.
    EXPECT_LE(rig.clock.nowMs() - start, wire + 8 * kTickMs);

    EXPECT_EQ(rig.written(),
        (std::vector<fs::path>{LogName(1), LogName(2), LogName(3), "TempLogFileDump.bin"}));
    // The dump is the memory exactly as read, from offset 0 over all 300 blocks.
    EXPECT_EQ(ReadAll(rig.folder.path / "TempLogFileDump.bin"),
        rig.logger.logMemory().read(0, 300 * 256));
    // The block index runs on across the three files, because the logs lie one after another in
    // memory: file 2 starts at block 100 and file 3 at block 220.
    int block = 0;
    for (const int n : {1, 2, 3}) {
        const auto bytes = ReadAll(rig.folder.path / LogName(n));
        const int records = (n == 1 ? 100 : n == 2 ? 120 : 80);
        // A 1024-byte header plus 128 bytes per record; file 2 gives 1024 + 128 * 120 = 16384
        // bytes.
        ASSERT_EQ(bytes.size(), 1024u + 128u * records) << n;
        EXPECT_EQ(bytes[64], 0) << "no calibration block";
        EXPECT_EQ(bytes[66], 1);
        for (int r = 0; r < records; ++r, ++block) {
            const std::vector<std::uint8_t> got(
                bytes.begin() + 1024 + 128 * r, bytes.begin() + 1024 + 128 * (r + 1));
            // Each 128-byte record in the file must equal what the rig derives from the matching
            // memory block.
            ASSERT_EQ(got, rig.record(block)) << "file " << n << " record " << r;
        }
    }
    // The bar moved with every chunk, up to the whole, and is gone again.
    const auto& p = rig.view.progress;
    // Progress must never go back; the loop below then checks that a value fell inside each of the
    // five chunk windows, such as between 16384 and 32768 for the second.
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
    for (int chunk = 0; chunk < 5; ++chunk)
        EXPECT_TRUE(std::any_of(p.begin(), p.end(), [chunk](int v) {
            return v > chunk * 16384 && v <= (chunk + 1) * 16384;
        })) << chunk;
    EXPECT_EQ(p.back(), 300 * 256);
    EXPECT_EQ(rig.view.total, 300 * 256);
    EXPECT_FALSE(rig.view.visible);
    EXPECT_TRUE(rig.shell.messages.empty());
    EXPECT_EQ(rig.shell.beeps, 0);
}

TEST(OnboardLogs, CalibrationBlockFollowsTheHeaderWhenTheTuneButtonIsShown)
{
    // A memory holding a single log of three records.
    LogsRig rig({3});
    // The port is opened and the logger is brought to monitoring so the link is connected and
    // knows the logger's serial number.
    ASSERT_EQ(linktest::OpenPortByTicks(rig.link, [&rig] { rig.tick(); }),
        PortResult::Open); // the Monitor command
    rig.hooks.currentMode = OperatingMode::Monitoring;
    for (int i = 0; i < 200 && !rig.link.state().connected; ++i)
        rig.tick();
    ASSERT_TRUE(rig.link.state().connected);
    // Going back to review leaves monitoring; the mode test below shows that downloads are refused
    // while monitoring.
    rig.hooks.onReview();
    // With the tune button shown, the download also fetches the calibration image and puts it into
    // each log file.
    rig.tuneShown = true;
    rig.logs.btnDownloadLogsClick();
    rig.runOut();
    const auto bytes = ReadAll(rig.folder.path / LogName(1));
    // 1024 header bytes, 8192 calibration bytes and 3 records of 128 bytes: 9600 bytes.
    ASSERT_EQ(bytes.size(), 1024u + 8192u + 3 * 128u);
    EXPECT_EQ(bytes[64], 1);
    const auto& image = rig.logger.calibrationImage();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin() + 1024));
    // The serial number is stored high byte first in bytes 67 and 68 of the header.
    EXPECT_EQ(bytes[67] << 8 | bytes[68], 40000) << "the connected logger's serial number";
    EXPECT_EQ(rig.fileState.header.Byte(64), 1) << "the header buffer holds the downloaded header";
}

TEST(OnboardLogs, ExistingLogsOfTodayAreNeverTouched)
{
    // Two logs of two records each, while files 1 and 2 already exist with one byte each.
    LogsRig rig({2, 2});
    for (const int n : {1, 2})
        filetest::WriteAll(rig.folder.path / LogName(n), {static_cast<std::uint8_t>(n)});
    const auto before = fs::last_write_time(rig.folder.path / LogName(1));
    rig.logs.btnDownloadLogsClick();
    rig.runOut();
    // Numbering goes on past the files already there, so the new logs become 3 and 4.
    EXPECT_EQ(rig.logs.lastReport().saved, (std::vector<std::string>{LogName(3), LogName(4)}));
    EXPECT_EQ(ReadAll(rig.folder.path / LogName(1)), std::vector<std::uint8_t>{1});
    EXPECT_EQ(ReadAll(rig.folder.path / LogName(2)), std::vector<std::uint8_t>{2});
    // An unchanged write time shows that file 1 was not rewritten, even with the same content.
    EXPECT_EQ(fs::last_write_time(rig.folder.path / LogName(1)), before);
    EXPECT_EQ(ReadAll(rig.folder.path / LogName(3)).size(), 1024u + 2 * 128u);
}

TEST(OnboardLogs, FullMemoryReadsAsTheBlocksTheConsoleTakes)
{
    // 8192 blocks are stored, but the directory reports 7936, 256 fewer.
    LogsRig rig({8192});
    rig.logs.Label10Click();
    rig.runOut();
    EXPECT_EQ(rig.view.statuses.back(), "7936 frames, 1 logs");
    EXPECT_EQ(rig.logs.directory().blocks, 7936);
}

TEST(OnboardLogs, AChunkThatNeverArrivesKeepsTheWholeLogsAndSaysSo)
{
    LogsRig rig;
    rig.logs.btnDownloadLogsClick();
    // Two chunks (blocks 0-127) come; the third is lost on the line.
    for (int i = 0; i < 2000 && rig.logger.counters().logReadLengths.size() < 3; ++i)
        rig.tick();
    rig.tick();
    rig.logger.discardOutput(rig.clock.nowMs());
    rig.runOut();
    // The failed chunk ends the download: no fourth read is sent.
    EXPECT_EQ(rig.logger.counters().logReadLengths.size(), 3u) << "no chunk after the failed one";
    EXPECT_EQ(rig.written(), std::vector<fs::path>{LogName(1)}) << "no dump, no cut log";
    // Two chunks hold blocks 0 to 127, so log 1 (blocks 0 to 99) is whole and log 2, which needs
    // blocks 100 to 219, is dropped.
    EXPECT_EQ(ReadAll(rig.folder.path / LogName(1)).size(), 1024u + 100 * 128u);
    ASSERT_EQ(rig.shell.messages.size(), 1u);
    EXPECT_EQ(rig.shell.messages[0].first,
        "The download was incomplete: 1 whole logs were saved; the rest did not come.");
    EXPECT_FALSE(rig.view.visible);
}

TEST(OnboardLogs, ReviewCancelsTheDownloadAndPollingGoesOn)
{
    LogsRig rig;
    rig.logs.btnDownloadLogsClick();
    // When the fourth read has been asked for, three chunks are in: 3 * 64 = 192 blocks.
    for (int i = 0; i < 2000 && rig.logger.counters().logReadLengths.size() < 4; ++i)
        rig.tick();
    rig.hooks.onReview(); // blocks 0-191 are in: log 1 whole, log 2 cut
    EXPECT_FALSE(rig.logs.working());
    EXPECT_EQ(rig.written(), std::vector<fs::path>{LogName(1)});
    // A cancelled download shows no message, unlike a lost chunk.
    EXPECT_TRUE(rig.shell.messages.empty()) << "the user ended it";
    EXPECT_FALSE(rig.view.visible);

    // After the cancel, the port opens again and monitoring delivers more than 20 frames within 40
    // ticks, so the link was left usable.
    ASSERT_EQ(linktest::OpenPortByTicks(rig.link, [&rig] { rig.tick(); }), PortResult::Open);
    rig.hooks.currentMode = OperatingMode::Monitoring;
    for (int i = 0; i < 40; ++i)
        rig.tick();
    EXPECT_TRUE(rig.link.state().connected);
    EXPECT_GT(rig.hooks.frames.size(), 20u);
}

TEST(OnboardLogs, ResetErasesForAboutSevenSecondsThenReadsTheDirectoryAgain)
{
    LogsRig rig;
    ASSERT_EQ(linktest::OpenPortByTicks(rig.link, [&rig] { rig.tick(); }),
        PortResult::Open); // the jobs start at once
    // The reset reads the directory, asks the user, sends the erase command and then reads the
    // directory again.
    rig.logs.btnResetLogsClick();
    const std::uint32_t start = rig.clock.nowMs();
    rig.runOut();
    // Counter 15 only rises with the confirmed erase in these tests.
    EXPECT_EQ(rig.logger.counters().commands[15], 1);
    EXPECT_GE(rig.clock.nowMs() - start, 7000u);
    EXPECT_LE(rig.clock.nowMs() - start, 7000u + 3 * kTickMs);
    // The erase wait is shown as progress up to 700 over roughly seven seconds, updated more than
    // a hundred times.
    EXPECT_EQ(rig.view.total, 700);
    EXPECT_EQ(rig.view.progress.back(), 700);
    EXPECT_GT(rig.view.progress.size(), 100u);
    EXPECT_FALSE(rig.view.visible);
    EXPECT_EQ(rig.view.statuses.back(), "0 frames, 0 logs");
    // Counter 14 shows two directory reads: one before the question and one after the erase.
    EXPECT_EQ(rig.logger.counters().commands[14], 2);
    EXPECT_EQ(rig.view.questions, 1);

    rig.logs.btnResetLogsClick(); // nothing stored now: nothing is asked, nothing is sent
    rig.runOut();
    EXPECT_EQ(rig.logger.counters().commands[15], 1);
    EXPECT_EQ(rig.logger.counters().commands[14], 3);
    EXPECT_EQ(rig.view.questions, 1);
}

TEST(OnboardLogs, ResetAnsweredNoErasesNothing)
{
    LogsRig rig;
    // The rig's question is answered with no.
    rig.view.eraseAnswer = false;
    rig.logs.btnResetLogsClick();
    rig.runOut();
    EXPECT_EQ(rig.view.questions, 1);
    EXPECT_EQ(rig.logger.counters().commands[15], 0);
    EXPECT_EQ(rig.view.statuses.back(), "300 frames, 3 logs");
    // The refused erase leaves no job running on the link.
    EXPECT_FALSE(rig.link.jobRunning());
}

// A directory that does not come is never shown as an empty memory: not when asked for, not
// before a reset (nothing is asked), not after the erase.
TEST(OnboardLogs, ADirectoryThatDoesNotComeReadsAsCouldNotRead)
{
    enum class When { Label10, BeforeReset, AfterReset, Download };
    // Each case runs on a fresh rig, with the logger made too slow to answer at a different point.
    for (const When when : {When::Label10, When::BeforeReset, When::AfterReset, When::Download}) {
        SCOPED_TRACE(static_cast<int>(when));
        LogsRig rig;
        ASSERT_EQ(linktest::OpenPortByTicks(rig.link, [&rig] { rig.tick(); }),
            PortResult::Open); // a logger that then goes quiet
        // A reply delay of 2000 ms makes the logger too slow to answer; in the AfterReset case the
        // delay is set only once the erase command has been counted, so the question and the erase
        // still happen.
        if (when != When::AfterReset)
            rig.logger.faults().slowReplyMs = 2000;
        if (when == When::Label10)
            rig.logs.Label10Click();
        else if (when == When::Download)
            rig.logs.btnDownloadLogsClick();
        else
            rig.logs.btnResetLogsClick();
        // The 20000-tick cap keeps a job that never ends from hanging the test.
        for (int i = 0; i < 20000 && rig.logs.working(); ++i) {
            // The line dies while the logger erases.
            if (when == When::AfterReset && rig.logger.counters().commands[15] == 1)
                rig.logger.faults().slowReplyMs = 2000;
            rig.tick();
        }
        EXPECT_FALSE(rig.logs.working());
        EXPECT_EQ(rig.view.statuses.back(), "could not read");
        // Only AfterReset reaches the question and the erase; in every other case the directory
        // read fails before that.
        EXPECT_EQ(rig.view.questions, when == When::AfterReset ? 1 : 0);
        EXPECT_EQ(rig.logger.counters().commands[15], when == When::AfterReset ? 1 : 0);
        EXPECT_FALSE(rig.view.visible);
        // A failed read never writes any file.
        EXPECT_TRUE(rig.written().empty());
    }
}

TEST(OnboardLogs, NothingIsSentWhileMonitoringOrRecording)
{
    // In both modes, all three buttons are refused with a beep, and no directory read is sent.
    for (const OperatingMode mode : {OperatingMode::Monitoring, OperatingMode::Recording}) {
        LogsRig rig;
        rig.hooks.currentMode = mode;
        rig.logs.Label10Click();
        rig.logs.btnDownloadLogsClick();
        rig.logs.btnResetLogsClick();
        EXPECT_EQ(rig.shell.beeps, 3);
        EXPECT_FALSE(rig.logs.working());
        EXPECT_TRUE(rig.view.statuses.empty());
        EXPECT_EQ(rig.logger.counters().commands[14], 0);
    }
}

// The cut and the files, on memory laid out by hand.
TEST(OnboardLogs, SavedFilesFollowTheSequenceNumbers)
{
    // Each case is one memory image and the log files it must give: consecutive sequence numbers
    // form one log, a jump starts a new one, and 255 followed by 0 does not break a log.
    struct Case {
        std::vector<std::uint8_t> sequence;
        bool complete;
        bool calibration;
        std::vector<std::size_t> records; // per file written
    };
    const std::vector<Case> cases = {
        {{17, 18, 19, 40, 41}, true, false, {3, 2}},
        {{17, 18, 19, 40, 41}, true, true, {3, 2}},
        {{254, 255, 0, 1}, true, false, {4}},
        {{9}, true, false, {1}},
        {{17, 18, 19, 40, 41}, false, false, {3}}, // the last log may go on past the cut
        {{17}, false, false, {}},
    };
    const std::vector<std::uint8_t> header(1024, 0x11);
    const std::vector<std::uint8_t> calibration(8192, 0x22);
    for (const Case& c : cases) {
        TempFolder folder;
        // Each 256-byte block starts with 'K' and has its sequence number at offset 4; the other
        // bytes are 0xEE.
        std::vector<std::uint8_t> memory(c.sequence.size() * 256, 0xEE);
        for (std::size_t b = 0; b < c.sequence.size(); ++b) {
            memory[b * 256] = 'K';
            memory[b * 256 + 4] = c.sequence[b];
        }
        const DownloadedLogs logs{header,
            c.calibration ? std::span<const std::uint8_t>(calibration)
                          : std::span<const std::uint8_t>(),
            memory, c.complete};
        const DownloadSaveReport report = SaveDownloadedLogs(folder.path, kBase, logs);
        ASSERT_EQ(report.saved.size(), c.records.size());
        // The raw dump is written only for a download that was whole.
        EXPECT_EQ(report.dumpWritten, c.complete);
        EXPECT_EQ(fs::exists(folder.path / "TempLogFileDump.bin"), c.complete);
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            const auto bytes = ReadAll(folder.path / LogName(static_cast<int>(i) + 1));
            EXPECT_EQ(bytes.size(), 1024 + (c.calibration ? 8192 : 0) + 128 * c.records[i]);
            // In the file, the first byte of each record is 0 where the memory block had 'K'.
            EXPECT_EQ(bytes[1024 + (c.calibration ? 8192 : 0)], 0) << "marker cleared";
        }
    }
}

TEST(OnboardLogs, ALogFileThatAppearsMeanwhileIsLeftAlone)
{
    TempFolder folder;
    std::vector<std::uint8_t> memory(2 * 256, 'K');
    memory[4] = 1;
    // Sequence numbers 1 and 9 are not consecutive, so the two blocks are two logs of one record
    // each.
    memory[256 + 4] = 9; // two logs; the download stopped, so only the first is whole
    const std::vector<std::uint8_t> header(1024);
    DownloadSaveReport report;
    {
        // While this object lives, the first target file appears with the text "theirs" as it is
        // written; the save must then take the next name and not overwrite it.
        const TargetAppearsOnce race;
        report = SaveDownloadedLogs(folder.path, kBase, {header, {}, memory, false});
    }
    EXPECT_EQ(report.saved, std::vector<std::string>{LogName(2)});
    // A name taken by someone else is not counted as a failure.
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(filetest::ReadText(folder.path / LogName(1)), "theirs");
    EXPECT_EQ(ReadAll(folder.path / LogName(2)).size(), 1024u + 128u);
}

TEST(OnboardLogs, AFolderThatCannotBeWrittenIsReported)
{
    TempFolder folder;
    std::vector<std::uint8_t> memory(2 * 256, 'K');
    memory[4] = 1;
    // Sequence numbers 1 and 2 make one log, so the two failures are that log and the dump.
    memory[256 + 4] = 2;
    const std::vector<std::uint8_t> header(1024);
    const auto missing = folder.path / "gone";
    const DownloadSaveReport report
        = SaveDownloadedLogs(missing, kBase, {header, {}, memory, true});
    EXPECT_TRUE(report.saved.empty());
    ASSERT_EQ(report.failures.size(), 2u) << "the dump and the log";
    EXPECT_NE(DownloadProblemText(report, true).find("Could not write"), std::string::npos);
    // The save does not create a missing folder.
    EXPECT_FALSE(fs::exists(missing));
}

TEST(OnboardLogs, TheSavedLineSaysHowManyAndTheWholeFolder)
{
    DownloadSaveReport report;
    report.saved = {LogName(1)};
    // The line gives the count with "log" or "logs" and the folder made absolute and normal.
    EXPECT_EQ(DownloadSavedText(report, "/home/u/logs"), "Saved 1 log in /home/u/logs");
    report.saved.push_back(LogName(2));
    report.saved.push_back(LogName(3));
    // The "..": "/home/u/logs/../x" is shown as "/home/u/x".
    EXPECT_EQ(DownloadSavedText(report, "/home/u/logs/../x"), "Saved 3 logs in /home/u/x");
    const std::string relative = DownloadSavedText({}, "sub");
    // A relative folder is resolved against the current directory, and an empty report says 0
    // logs.
    EXPECT_EQ(relative, "Saved 0 logs in " + (fs::current_path() / "sub").string());
}

} // namespace
} // namespace th
