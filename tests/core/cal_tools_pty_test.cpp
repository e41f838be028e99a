// tallyhawk-log cal-read and cal-write as programs over a real pseudo-terminal, with the
// simulator program at the other end.
#include "file_bytes.h"
#include "sim_process.h"

#include "sim/default_calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using filetest::ReadText;
using filetest::WriteAll;

// Holds the exit status and the captured standard output and error of one tool run. exitCode stays
// -1 when the process did not exit normally.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Each test gets a scratch directory named after the process id. It is emptied before the test and
// removed after it, and a failed removal at the end throws nothing.
class CalToolsOverPty : public ::testing::Test {
protected:
    CalToolsOverPty()
        : dir_(fs::temp_directory_path() / ("th_caltools_" + std::to_string(::getpid())))
    {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~CalToolsOverPty() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // runner: a command that runs the tool, such as timeout(1); none by default.
    ToolRun tool(const std::string& args, const std::string& runner = "")
    {
        const fs::path out = dir_ / "out.txt";
        const fs::path err = dir_ / "err.txt";
        // The shell redirects both streams to files, so stderr is no terminal; the files are read
        // back once system returns.
        const std::string command = runner + std::string(TALLYHAWK_LOG_PATH) + " " + args + " > "
            + out.string() + " 2> " + err.string();
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
    }
    [[nodiscard]] fs::path path(const char* name) const { return dir_ / name; }

private:
    fs::path dir_;
};

TEST_F(CalToolsOverPty, ReadWriteOneCellReadBackAndDiff)
{
    // The simulator runs as a separate process on a pseudo-terminal, and device() is the path the
    // tool is pointed at.
    SimProcess sim({});
    ASSERT_EQ(sim.device().rfind("/dev/", 0), 0u) << sim.device();
    const std::string port = "--port " + sim.device() + " ";

    const ToolRun read = tool("cal-read " + port + path("before.bin").string());
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // stderr is a file: the progress is one final line, not rewritten in place.
    EXPECT_EQ(read.err.find('\r'), std::string::npos) << read.err;
    EXPECT_NE(read.err.find("Reading the calibration: 100 %\n"), std::string::npos) << read.err;
    const std::vector<std::uint8_t> before = ReadAll(path("before.bin"));
    // The expected file holds the default image at 0 and the default parameter block at 4096, with
    // zeros everywhere else up to 8192 bytes.
    std::vector<std::uint8_t> expected(8192, 0);
    const CalibrationImage image = defaultCalibrationImage();
    const ParameterBlock params = defaultParameterBlock();
    std::copy(image.begin(), image.end(), expected.begin());
    std::copy(params.begin(), params.end(), expected.begin() + 4096);
    ASSERT_EQ(before, expected) << "the simulator's calibration byte for byte";

    // One VE cell: row-axis entry 2, column-axis entry 3.
    std::vector<std::uint8_t> after = before;
    // Index 17 × 2 + 3 = 37. The cast wraps the sum to 8 bits if the byte was above 235.
    after[17 * 2 + 3] = static_cast<std::uint8_t>(after[17 * 2 + 3] + 20);
    WriteAll(path("after.bin"), after);
    const ToolRun write = tool("cal-write " + port + path("after.bin").string());
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const ToolRun again = tool("cal-read " + port + path("again.bin").string());
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadAll(path("again.bin")), after) << "exactly that byte changed in the logger";

    const ToolRun diff
        = tool("cal-diff " + path("before.bin").string() + " " + path("after.bin").string());
    ASSERT_EQ(diff.exitCode, 0) << diff.err;
    // Exactly one difference line is expected, and it is for the VE cell.
    EXPECT_EQ(std::count(diff.out.begin(), diff.out.end(), '\n'), 1) << diff.out;
    EXPECT_EQ(diff.out.rfind("VE ", 0), 0u) << diff.out;
    // Printed so the test's output shows a real diff line.
    std::cout << "[ cal-diff ] " << diff.out;
}

TEST_F(CalToolsOverPty, AlwaysCorruptReadBackStopsAtTheBound)
{
    // With --bad-readback every read-back is corrupt, so each upload attempt fails. The tool must
    // stop at its fifth attempt and exit with 1.
    SimProcess sim({"--bad-readback"});
    ASSERT_EQ(sim.device().rfind("/dev/", 0), 0u) << sim.device();
    WriteAll(path("cal.bin"), std::vector<std::uint8_t>(8192, 7));
    const ToolRun write = tool("cal-write --port " + sim.device() + " " + path("cal.bin").string());
    EXPECT_EQ(write.exitCode, 1) << write.err;
    EXPECT_NE(write.err.find("File upload error"), std::string::npos) << write.err;
    EXPECT_NE(write.err.find("(5 of 5)"), std::string::npos) << write.err;
    EXPECT_EQ(write.err.find("(6 of 5)"), std::string::npos) << write.err;
    EXPECT_EQ(write.err.find('\r'), std::string::npos) << write.err;

    // A missing input file gives exit code 1 and its own message.
    const ToolRun shortFile
        = tool("cal-write --port " + sim.device() + " " + path("none.bin").string());
    EXPECT_EQ(shortFile.exitCode, 1);
    EXPECT_NE(shortFile.err.find("Could not open file"), std::string::npos) << shortFile.err;
    // /dev/null never answers, so the read fails and no output file is left behind.
    const ToolRun noLogger = tool("cal-read --port /dev/null " + path("x.bin").string());
    EXPECT_EQ(noLogger.exitCode, 1) << noLogger.err;
    EXPECT_FALSE(fs::exists(path("x.bin"))) << "never a partial output file";
    // Without --port the command line is refused with exit code 2, as is --port with no device
    // below.
    EXPECT_EQ(tool("cal-read " + path("x.bin").string()).exitCode, 2);
}

TEST_F(CalToolsOverPty, PortsProbeFindsTheSimulatorAndNothingOnASilentTerminal)
{
    // Frame type P is passed to the simulator, so the probe must report the frame type it actually
    // receives.
    SimProcess sim({"--frame-type", "P"});
    ASSERT_EQ(sim.device().rfind("/dev/", 0), 0u) << sim.device();
    // A terminal whose other end never answers.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master) | ::unlockpt(master), 0);
    const std::string silent = ::ptsname(master);
    const ToolRun ports = tool("ports --probe --port " + sim.device() + " --port " + silent);
    ::close(master);
    ASSERT_EQ(ports.exitCode, 0) << ports.err;
    const std::size_t simAt = ports.out.find("  " + sim.device() + "\n");
    const std::size_t nullAt = ports.out.find("  " + silent + "\n");
    ASSERT_NE(simAt, std::string::npos) << ports.out;
    ASSERT_NE(nullAt, std::string::npos) << ports.out;
    // The simulator holds its own terminal open; that is the line's other end, not a rival.
    EXPECT_LT(ports.out.find("Probe: logger version 4.6, frame type 'P'", simAt), nullAt)
        << ports.out;
    EXPECT_NE(ports.out.find("Probe: nothing answered", nullAt), std::string::npos) << ports.out;
    EXPECT_NE(ports.out.find("Summary: logger answered on " + sim.device()), std::string::npos)
        << ports.out;
    EXPECT_EQ(tool("ports --port").exitCode, 2);
}

// A line that takes nothing more (an adapter stalled, or a terminal whose other end stopped
// reading): every write would wait forever. The tool gives up within its limits instead.
TEST_F(CalToolsOverPty, CalWriteOnAStalledLineEndsWithAnError)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master) | ::unlockpt(master), 0);
    const std::string device = ::ptsname(master);
    // The terminal's output is suspended, as flow control stops a line: its writes find no room.
    const int held = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    // TCOOFF suspends output on the terminal, so once its buffer fills, the tool's writes find no
    // room.
    ASSERT_EQ(::tcflow(held, TCOOFF), 0);
    WriteAll(path("cal.bin"), std::vector<std::uint8_t>(8192, 7));

    const auto start = std::chrono::steady_clock::now();
    // timeout kills the tool after 20 s so it cannot hang the test. The check below still demands
    // that the tool give up on its own within 10 s.
    const ToolRun write = tool(
        "cal-write --port " + device + " " + path("cal.bin").string(), "timeout -s KILL 20 ");
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(held);
    ::close(master);
    EXPECT_EQ(write.exitCode, 1) << write.err;
    EXPECT_NE(write.err.find("No logger answered"), std::string::npos) << write.err;
    EXPECT_LT(took, std::chrono::seconds(10));
}

} // namespace
} // namespace th
