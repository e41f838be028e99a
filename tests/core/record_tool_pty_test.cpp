// tallyhawk-log record as a program over a real pseudo-terminal, with the simulator program
// at the other end writing down every frame it sends.
#include "file_bytes.h"
#include "sim_process.h"

#include "frame/frame_layout.h"
#include "frame/prepare_frame.h"
#include "link/link_state.h"
#include "logfile/log_loader.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using filetest::ReadText;
using Record = std::vector<std::uint8_t>;

constexpr int kRecordBytes = 128;
// Hang guards only: a loaded machine under the sanitizers is slow to connect.
constexpr auto kConnectLimit = std::chrono::seconds(60);

// The frames the simulator sent, each as the console prepares it and keeps it in a record.
std::vector<Record> ServedRecords(const std::vector<std::uint8_t>& served)
{
    std::vector<Record> records;
    for (std::size_t at = 0; at < served.size();) {
        const int n = served[at];
        if (at + 1 + static_cast<std::size_t>(n) > served.size())
            break;
        Record frame(255, 0);
        std::copy_n(served.begin() + static_cast<std::ptrdiff_t>(at) + 1, n, frame.begin());
        PrepareFrame(frame.data(), n, Settings{}.analog.mafRangeIndex);
        frame.resize(static_cast<std::size_t>(std::min(n, kRecordBytes)));
        records.push_back(std::move(frame));
        at += 1 + static_cast<std::size_t>(n);
    }
    return records;
}

std::uint32_t FrameTimeMs(const Record& record)
{
    return ReadU32(record.data(), frame_byte::kFrameTime);
}

// The frames the tool said the line lost ("Wrote … (3 frames lost on the line)").
std::size_t FramesLostOnTheLine(const std::string& err)
{
    const std::size_t at = err.find(" frames lost on the line");
    if (at == std::string::npos)
        return 0;
    const std::size_t open = err.rfind('(', at);
    return open == std::string::npos ? 0 : std::stoul(err.substr(open + 1, at - open - 1));
}

// The log's records, checked to be frames served in order, missing one only where the tool said
// the line lost it; their span by the frames' own times.
std::uint32_t CheckRecordsServed(const fs::path& log, const fs::path& served, std::size_t lost)
{
    LogHeader header = LogHeader::Initial();
    std::vector<std::uint8_t> store(kLogStoreBytes);
    const LoadResult loaded = LoadLogFile(log, header, store);
    EXPECT_TRUE(loaded.opened && loaded.HeaderComplete()) << loaded.StatusText();
    EXPECT_TRUE(loaded.calibrationFlag && loaded.calibrationComplete) << "as the console keeps it";
    EXPECT_EQ(loaded.StatusText(), "");
    const std::size_t count = loaded.recordCount;
    const std::vector<Record> sent = ServedRecords(ReadAll(served));
    if (count == 0 || sent.empty()) {
        ADD_FAILURE() << count << " records, " << sent.size() << " frames served";
        return 0;
    }
    const auto recordAt = [&store](std::size_t i) {
        const auto first = store.begin() + static_cast<std::ptrdiff_t>(i * kRecordBytes);
        return Record(first, first + kRecordBytes);
    };
    const auto start = std::find(sent.begin(), sent.end(), recordAt(0));
    EXPECT_NE(start, sent.end()) << "the recording opens with a frame the simulator sent";
    auto next = start;
    std::size_t skipped = 0;
    for (std::size_t i = 0; i < count && next != sent.end(); ++i) {
        const auto found = std::find(next, sent.end(), recordAt(i));
        EXPECT_NE(found, sent.end()) << "record " << i << " is no frame sent after the one before";
        skipped += static_cast<std::size_t>(found - next);
        next = found == sent.end() ? found : found + 1;
    }
    EXPECT_LE(skipped, lost) << "frames sent missing from the log, beyond those the line lost";
    return FrameTimeMs(recordAt(count - 1)) - FrameTimeMs(recordAt(0));
}

class RecordToolOverPty : public ::testing::Test {
protected:
    RecordToolOverPty()
        : dir_(fs::temp_directory_path() / ("th_recordtool_" + std::to_string(::getpid())))
    {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        filetest::WriteAll(settings(), {}); // the defaults, whatever lies beside the program
    }
    ~RecordToolOverPty() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    [[nodiscard]] fs::path path(const char* name) const { return dir_ / name; }
    [[nodiscard]] fs::path settings() const { return dir_ / "tool.INI"; }
    [[nodiscard]] std::string recordArgs(const SimProcess& sim, const fs::path& out) const
    {
        return "record --port " + sim.device() + " " + out.string() + " --settings "
            + settings().string();
    }
    // The tool's exit status; its stderr in err.txt.
    int tool(const std::string& args)
    {
        const std::string command = std::string(TALLYHAWK_LOG_PATH) + " " + args + " > "
            + path("out.txt").string() + " 2> " + path("err.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    fs::path dir_;
};

TEST_F(RecordToolOverPty, TimeLimitWritesEveryFrameServedAndNeverReplacesAFile)
{
    SimProcess sim({"--served", path("served.bin").string()});
    ASSERT_EQ(sim.device().rfind("/dev/", 0), 0u) << sim.device();
    const fs::path out = path("run.dat");
    ASSERT_EQ(tool(recordArgs(sim, out) + " --seconds 3"), 0) << ReadText(path("err.txt"));
    const std::string err = ReadText(path("err.txt"));
    EXPECT_EQ(err.find('\r'), std::string::npos) << "no progress line off a terminal: " << err;
    EXPECT_NE(err.find("Wrote "), std::string::npos) << err;
    const std::uint32_t spanMs
        = CheckRecordsServed(out, path("served.bin"), FramesLostOnTheLine(err));
    EXPECT_GE(spanMs, 2000u) << "three seconds of frames";
    EXPECT_LE(spanMs, 4500u);
    EXPECT_FALSE(fs::exists(fs::path(out.string() + ".journal"))) << "the journal went";

    const std::vector<std::uint8_t> kept = ReadAll(out);
    EXPECT_EQ(tool(recordArgs(sim, out) + " --seconds 1"), 1);
    EXPECT_EQ(ReadAll(out), kept) << "an existing file is never replaced";
    EXPECT_EQ(tool("record " + out.string() + " --seconds 1"), 2) << "no port";
    EXPECT_EQ(tool(recordArgs(sim, path("x.dat")) + " --seconds 0"), 2);
    EXPECT_FALSE(fs::exists(path("x.dat")));
}

TEST_F(RecordToolOverPty, TerminateWritesWhatWasRecordedUntilThen)
{
    SimProcess sim({"--served", path("served.bin").string()});
    ASSERT_EQ(sim.device().rfind("/dev/", 0), 0u) << sim.device();
    const fs::path out = path("run.dat");
    const std::string args = recordArgs(sim, out);
    // exec: the shell's process is the tool's, so the signal reaches the tool.
    const std::string command = "exec " + std::string(TALLYHAWK_LOG_PATH) + " " + args + " 2> "
        + path("err.txt").string();
    pid_t pid = -1;
    std::vector<char*> argv{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
        const_cast<char*>(command.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ), 0);
    const auto deadline = std::chrono::steady_clock::now() + kConnectLimit;
    while (ReadText(path("err.txt")).find("Recording from") == std::string::npos
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto elapsedMs
        = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started)
                                         .count());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(path("err.txt"));
    const std::uint32_t spanMs = CheckRecordsServed(
        out, path("served.bin"), FramesLostOnTheLine(ReadText(path("err.txt"))));
    // The frames' own times, give or take a slow poll at either end.
    EXPECT_GE(spanMs + 1000, elapsedMs) << "the recording up to the signal";
    EXPECT_LE(spanMs, elapsedMs + 1500);
}

// The simulator's drive opens the throttle past 1.3 V from 12 s to 16 s (the launch) and
// nowhere else in its first 40 s: a recording by that trigger starts there and ends two
// seconds after, by the frames' own times.
TEST_F(RecordToolOverPty, ATriggerStartsAndEndsTheRecording)
{
    SimProcess sim({"--served", path("served.bin").string()});
    ASSERT_EQ(sim.device().rfind("/dev/", 0), 0u) << sim.device();
    const fs::path out = path("launch.dat");
    ASSERT_EQ(tool(recordArgs(sim, out) + " --trigger tps=1.3,after=2 --seconds 60"), 0)
        << ReadText(path("err.txt"));
    const std::string err = ReadText(path("err.txt"));
    EXPECT_NE(err.find("Waiting for the trigger"), std::string::npos) << err;
    EXPECT_NE(err.find("The trigger's countdown ended the recording"), std::string::npos) << err;
    EXPECT_GT(CheckRecordsServed(out, path("served.bin"), FramesLostOnTheLine(err)), 0u);
    LogHeader header = LogHeader::Initial();
    std::vector<std::uint8_t> store(kLogStoreBytes);
    const LoadResult loaded = LoadLogFile(out, header, store);
    ASSERT_GT(loaded.recordCount, 0u);
    const auto timeOf = [&store](std::size_t i) {
        return ReadU32(store.data() + i * kRecordBytes, frame_byte::kFrameTime);
    };
    // As the console records by trigger: the frames still in its ring before the trigger held
    // (the launch at 12 s), then on to the countdown's end, a second's step late at most.
    std::size_t before = 0;
    while (before < loaded.recordCount && timeOf(before) < 12000)
        ++before;
    EXPECT_GT(before, 0u);
    EXPECT_LE(before, static_cast<std::size_t>(kRingSlots));
    EXPECT_GE(timeOf(loaded.recordCount - 1), 17000u);
    EXPECT_LE(timeOf(loaded.recordCount - 1), 19500u);

    EXPECT_EQ(tool(recordArgs(sim, path("y.dat")) + " --trigger speed=3"), 2);
    EXPECT_EQ(tool(recordArgs(sim, path("y.dat")) + " --trigger settings"), 2)
        << "the default settings have no trigger on";
    EXPECT_FALSE(fs::exists(path("y.dat")));
}

} // namespace
} // namespace th
