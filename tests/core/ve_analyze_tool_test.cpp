// tallyhawk-log ve-analyze on the hand-made log: the table, the written calibration, and the
// refusals that write nothing.
#include "base/atomic_file.h"
#include "file_bytes.h"
#include "log_tool_fixture.h"
#include "logfile/log_writer.h"
#include "ve_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace th {
namespace {

namespace fs = std::filesystem;

// Each test works in its own directory made from the "th_ve_tool_" prefix.
class VeAnalyzeToolTest : public LogToolTest {
protected:
    // none.ini is empty, and run.dat carries the fixture records over the flat calibration.
    VeAnalyzeToolTest()
        : LogToolTest("th_ve_tool_")
    {
        writeFile("none.ini", {});
        writeLog("run.dat", cal);
    }
    // The calibration flag is set on the header so the log stores block as its calibration.
    void writeLog(const char* name, const std::array<std::uint8_t, kCalBlockSize>& block)
    {
        LogHeader header = LogHeader::Initial();
        header.SetCalibrationFlag(true);
        ASSERT_TRUE(WriteLogFile(dir / name, header, block, vetest::FixtureRecords()).ok);
    }
    void writeFile(const char* name, const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_TRUE(WriteFileAtomically(dir / name, {std::span<const std::uint8_t>(bytes)}).ok);
    }
    // The table line of a cell, from its MAP and RPM labels on.
    [[nodiscard]] std::string line(const std::string& cell) const
    {
        const std::string table = out.str();
        const std::size_t at = table.find('\n' + cell + '\t');
        if (at == std::string::npos)
            return "none";
        return table.substr(at + 1, table.find('\n', at + 1) - at - 1);
    }
    // Every call runs ve-analyze with the empty none.ini appended, so settings on the machine
    // cannot change results.
    int run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"ve-analyze"});
        // The defaults, whatever settings file the machine has.
        args.insert(args.end(), {"--settings", at("none.ini")});
        return LogToolTest::run(std::move(args));
    }

    const std::array<std::uint8_t, kCalBlockSize> cal = vetest::FlatCalibration();
};

TEST_F(VeAnalyzeToolTest, PrintsTheTableAndWritesTheProposedCalibration)
{
    ASSERT_EQ(run({at("run.dat"), "--min-weight", "1.5", "--out", at("new.bin")}), 0) << err.str();
    EXPECT_EQ(line("50\t2000"), "50\t2000\t60.0\t14.7\t3.0\t1.100\t66.0\t10.0");
    EXPECT_EQ(line("100\t4000"), "100\t4000\t60.0\t14.7\t1.8\t0.975\t58.5\t-2.5");
    // 1.25 is below the minimum weight: unchanged.
    EXPECT_EQ(line("100\t4500").substr(22), "\t0.965\t60.0\t0.0");
    EXPECT_NE(err.str().find("15 records, 7 used"), std::string::npos) << err.str();

    std::vector<std::uint8_t> expected(cal.begin(), cal.end());
    // 3 * 17 + 4 = 55 for cell (3, 4) and 8 * 17 + 8 = 144 for (8, 8): VE 66 and 58.5 as bytes.
    expected[3 * 17 + 4] = 132;
    expected[8 * 17 + 8] = 117;
    EXPECT_EQ(filetest::ReadAll(at("new.bin")), expected) << "only two VE cells differ";

    // The default minimum weight of 10 changes nothing in so short a log.
    ASSERT_EQ(run({at("run.dat"), "--cal", at("new.bin"), "--out", at("same.bin")}), 0);
    EXPECT_EQ(filetest::ReadAll(at("same.bin")), expected);
}

TEST_F(VeAnalyzeToolTest, RefusesWithoutWritingAnything)
{
    auto other = cal;
    // One differing byte is enough for other.dat to hold another calibration.
    other[0] = 1;
    writeLog("other.dat", other);
    writeFile("short.bin", std::vector<std::uint8_t>(100, 0));
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string message;
    };
    // Exit 2 is for usage errors and 1 for failures. Each message is a part of err to look for.
    const std::vector<Case> cases{
        {{}, 2, "one or more logs"},
        {{at("run.dat"), "--min-weight", "many"}, 2, "needs a number"},
        {{at("run.dat"), "--bogus"}, 2, "unknown option"},
        {{at("missing.dat")}, 1, "missing.dat"},
        {{at("run.dat"), at("other.dat")}, 1, "another calibration"},
        {{at("run.dat"), "--cal", at("short.bin")}, 1, "8192"},
        {{at("run.dat"), "--out", at("no/such/folder/new.bin")}, 1, "new.bin"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (c.exit != 2 && std::find(args.begin(), args.end(), "--out") == args.end())
            args.insert(args.end(), {"--out", at("new.bin")});
        EXPECT_EQ(run(args), c.exit) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(at("new.bin"))) << c.message;
    }
    // The four are none.ini, run.dat, other.dat and short.bin.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4)
        << "no temporary file is left behind";
}

} // namespace
} // namespace th
