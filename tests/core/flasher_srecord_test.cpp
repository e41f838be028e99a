/*
 * Checks the S-record checker against one well-formed update file and a table of broken texts. The
 * good file must yield its header text, its record and byte counts, the address ranges it fills,
 * its start address and a readable description. Each broken text must yield exactly the listed
 * findings in line order, and ok() must agree with whether any finding was expected.
 */
#include "srecord_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using th::srec::CheckSRecords;
using th::srec::Problem;

// A small update file: header, two adjoining data records and one apart, count, terminator.
const std::string kGood = "S0090000544B20342E379E\r\n"
                          "S1131000000102030405060708090A0B0C0D0E0F64\r\n"
                          "S1131010101112131415161718191A1B1C1D1E1F54\r\n"
                          "S1052000AA55DB\r\n"
                          "S5030003F9\r\n"
                          "S9031000EC\r\n";

// The two 16-byte records at 0x1000 and 0x1010 adjoin, so they merge into one range ending at
// 0x1020 (exclusive). The 2-byte record at 0x2000 stands apart, giving 16 + 16 + 2 = 34 data
// bytes. The description prints ends inclusively, so 0x1000 up to 0x1020 reads as 0x1000 - 0x101F,
// 32 bytes.
TEST(FlasherSRecords, GoodFileIsDescribed)
{
    const auto report = CheckSRecords(kGood);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.header, "TK 4.7");
    EXPECT_EQ(report.dataRecords(), 3);
    EXPECT_EQ(report.dataBytes, 34u);
    ASSERT_EQ(report.ranges.size(), 2u);
    EXPECT_EQ(report.ranges[0].first, 0x1000u);
    EXPECT_EQ(report.ranges[0].end, 0x1020u);
    EXPECT_EQ(report.ranges[1].first, 0x2000u);
    EXPECT_EQ(report.ranges[1].end, 0x2002u);
    EXPECT_EQ(report.startAddress, 0x1000u);
    const std::string text = th::srec::DescribeReport(report);
    EXPECT_NE(text.find("0x1000 - 0x101F (32 bytes)"), std::string::npos) << text;
    EXPECT_NE(text.find("well-formed"), std::string::npos) << text;
}

struct Case {
    const char* name;
    std::string text;
    std::vector<th::srec::Finding> expected;
};

TEST(FlasherSRecords, EveryFaultIsFoundWhereItIs)
{
    const std::string header = "S0090000544B20342E379E\n";
    const std::string data1 = "S1131000000102030405060708090A0B0C0D0E0F64\n";
    const std::string end = "S9031000EC\n";
    const std::vector<Case> cases = {
        {"24-bit records with S8", "S207012000010203D1\nS804012000DA\n", {}},
        {"bad checksum", header + "S1131000000102030405060708090A0B0C0D0E0F65\n" + end,
            {{2, Problem::BadChecksum}, {0, Problem::NoData}}},
        {"truncated line", header + data1 + "S1131010101112131415161718\n" + end,
            {{3, Problem::BadLength}}},
        {"odd digit count", header + data1 + "S1131010101112131415161718191A1B1C1D1E1F5\n" + end,
            {{3, Problem::BadHex}}},
        {"no terminator", header + data1, {{0, Problem::NoTerminator}}},
        {"overlapping addresses", header + data1 + "S107100C00010203D6\n" + end,
            {{3, Problem::Overlap}}},
        {"runs past 16-bit space", header + "S106FFFE010203F6\n" + data1 + end,
            {{2, Problem::AddressWraps}}},
        {"two terminators", header + data1 + end + end, {{4, Problem::RecordAfterTerminator}}},
        {"record after terminator", header + end + data1,
            {{3, Problem::RecordAfterTerminator}, {0, Problem::NoData}}},
        {"wrong count", header + data1 + "S5030003F9\n" + end, {{3, Problem::CountMismatch}}},
        {"S4 and junk", header + "S4030000FC\n:10000000\n" + data1 + end,
            {{2, Problem::UnknownType}, {3, Problem::NotARecord}}},
        {"empty file", "", {{0, Problem::NoData}, {0, Problem::NoTerminator}}},
    };
    for (const Case& c : cases) {
        const auto report = CheckSRecords(c.text);
        std::vector<th::srec::Finding> expected = c.expected;
        std::stable_sort(expected.begin(), expected.end(),
            [](const auto& a, const auto& b) { return a.line < b.line; });
        ASSERT_EQ(report.findings.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(report.findings[i].line, expected[i].line) << c.name;
            EXPECT_EQ(report.findings[i].problem, expected[i].problem) << c.name;
        }
        // ok() is true exactly when no finding was expected, as the first case (24-bit records
        // closed by S8) shows with its empty list.
        EXPECT_EQ(report.ok(), expected.empty()) << c.name;
    }
}

} // namespace
