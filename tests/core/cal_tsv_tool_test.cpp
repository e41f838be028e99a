// tallyhawk-log cal-get and cal-set: a map in and out of a calibration file as tab-separated
// text, with the tune window's paste rules.
#include "file_bytes.h"
#include "log_tool_fixture.h"
#include "tune/cal_grid.h"

#include <gtest/gtest.h>

#include <sstream>

namespace th {
namespace {

namespace fs = std::filesystem;

// Fixture for the two commands: run returns the exit code and fills out and err.
class CalTsvToolTest : public LogToolTest {
protected:
    CalTsvToolTest()
        : LogToolTest("th_cal_tsv_")
    {
    }

    const std::string data = TALLYHAWK_TEST_DATA;
    const std::string base = data + "/cal_base.bin";
    const std::string sheet = data + "/ve_spreadsheet.tsv";
};

TEST_F(CalTsvToolTest, ASpreadsheetsMapGoesInAndComesOutAsTheWindowCopiesIt)
{
    ASSERT_EQ(run({"cal-set", base, "--map", "VE", "--tsv", sheet, at("out.bin")}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::vector<std::uint8_t> before = filetest::ReadAll(base);
    const std::vector<std::uint8_t> after = filetest::ReadAll(at("out.bin"));
    ASSERT_EQ(after.size(), 8192u);
    // The map's 17 x 17 = 289 cells lead the 8192-byte image, so every byte from 289 on must match
    // the input.
    EXPECT_TRUE(std::equal(before.begin() + 289, before.end(), after.begin() + 289))
        << "only the VE map changes";
    // First line of the sheet, top row of the screen: row-axis entry 16, bytes 272..288.
    const CalGrid ve = CalGrid::map(0);
    EXPECT_EQ(ve.decoded(after[272]), 68.0);
    EXPECT_EQ(ve.decoded(after[273]), 70.5);

    ASSERT_EQ(run({"cal-get", at("out.bin"), "--map", "ve", "--tsv", at("ve.tsv")}), 0);
    std::string sheetText = filetest::ReadText(sheet);
    std::string expected;
    // Drops carriage returns and turns any decimal comma into a point, so the sheet compares as
    // numbers whichever separator it was saved with.
    for (std::size_t k = 0; k < sheetText.size(); ++k) {
        if (sheetText[k] == '\r')
            continue;
        expected += sheetText[k] == ',' ? '.' : sheetText[k];
    }
    // The copy has one decimal everywhere: compare cell by cell as numbers.
    std::istringstream a(filetest::ReadText(at("ve.tsv")));
    std::istringstream b(expected);
    double x = 0;
    double y = 0;
    int cells = 0;
    // Reads both texts as whitespace-separated numbers in step; the loop stops at whichever runs
    // out first, so the count below proves neither fell short.
    while (a >> x && b >> y) {
        EXPECT_EQ(x, y) << "cell " << cells;
        ++cells;
    }
    EXPECT_EQ(cells, 289);

    // Out again and in again: the same file.
    ASSERT_EQ(
        run({"cal-set", at("out.bin"), "--map", "VE", "--tsv", at("ve.tsv"), at("again.bin")}), 0);
    // The one-decimal copy reads back onto the very same bytes.
    EXPECT_EQ(filetest::ReadAll(at("again.bin")), after);
}

TEST_F(CalTsvToolTest, HeldValuesAreReportedAndBadInputWritesNothing)
{
    // Both cells fall outside the Target AFR range, 9.9 to 17.0 per the messages below; they are
    // clamped with a warning and the exit code stays 0.
    std::ofstream(at("held.tsv"), std::ios::binary) << "18\t9\r\n";
    ASSERT_EQ(
        run({"cal-set", base, "--map", "Target AFR", "--tsv", at("held.tsv"), at("h.bin")}), 0);
    EXPECT_EQ(err.str(),
        "tallyhawk-log: row 1, column 1: 18 held to 17.0\n"
        "tallyhawk-log: row 1, column 2: 9 held to 9.9\n");

    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // Each case must exit 1. In the wide case, 17 tabs before the 1 make 18 columns in one row.
    const std::vector<Case> cases{
        {"not a number", "1\tabc\n", "\"abc\" in line 1, column 2 is not a number"},
        {"too wide", std::string(17, '\t') + "1\n", "the values are 1 x 18, the map 17 x 17"},
        {"empty", "\r\n", "Nothing to paste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(at("bad.tsv"), std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(run({"cal-set", base, "--map", "VE", "--tsv", at("bad.tsv"), at("bad.bin")}), 1);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // A failed paste leaves no output file at all.
        EXPECT_FALSE(fs::exists(at("bad.bin")));
    }
    // A missing input file exits 1 for both commands.
    EXPECT_EQ(run({"cal-set", base, "--map", "VE", "--tsv", at("missing.tsv"), at("bad.bin")}), 1);
    EXPECT_EQ(run({"cal-get", at("missing.bin"), "--map", "VE", "--tsv", at("m.tsv")}), 1);
    EXPECT_FALSE(fs::exists(at("m.tsv")));
}

TEST_F(CalTsvToolTest, UsageAndHelp)
{
    // Usage errors exit 2: no --map, an unknown map, no --tsv or no path after it, no output for
    // cal-set, and --axes on cal-set.
    for (const std::vector<std::string>& args :
        std::vector<std::vector<std::string>>{{"cal-get", base, "--tsv", at("a.tsv")},
            {"cal-get", base, "--map", "Nope", "--tsv", at("a.tsv")},
            {"cal-get", base, "--map", "VE"}, {"cal-get", base, "--map", "VE", "--tsv"},
            {"cal-set", base, "--map", "VE", "--tsv", sheet},
            {"cal-set", base, "--map", "VE", "--tsv", sheet, at("o.bin"), "--axes"}}) {
        EXPECT_EQ(run(args), 2) << args.back();
        EXPECT_NE(err.str().find("tallyhawk-log: "), std::string::npos);
    }
    EXPECT_EQ(run({"cal-set", "--help"}), 0);
    EXPECT_EQ(out.str().rfind("Usage: tallyhawk-log cal-set", 0), 0u);
    // Map names match in any case. With --axes, the first line holds the upper-case name and then
    // axis values.
    ASSERT_EQ(run({"cal-get", base, "--map", "bst_r", "--tsv", at("t.tsv"), "--axes"}), 0);
    EXPECT_EQ(filetest::ReadText(at("t.tsv")).substr(0, 16), "BST_R\t0\t400\t800\t");
}

} // namespace
} // namespace th
