/*
 * Checks that comparing two calibration blocks names each changed map cell, axis entry, table cell
 * and parameter with its shown values and only counts the other changed bytes, and that the
 * listing lays out maps, tables and parameters in fixed columns. Each test builds an 8192-byte
 * block with Base and changes bytes at known addresses. It passes the blocks through CalViewOf to
 * DiffCalibrations or WriteCalListing. Lines turns a diff into text with DifferenceLine, so whole
 * lines can be compared. ValueEnds finds where each value of a listing row ends, so alignment is
 * checked without fixing the column widths.
 */
#include "tune/cal_diff.h"
#include "tune/cal_listing.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace th {
namespace {

using Block = std::array<std::uint8_t, kCalBlockSize>;

// Writes a 16-bit axis entry high byte first. For example, entry 1 of the axis at 1445 with value
// 2550 (0x09F6) puts 0x09 at 1447 and 0xF6 at 1448.
void PutAxis(Block& block, int first, int entry, std::uint16_t value)
{
    block[std::size_t(first + 2 * entry)] = std::uint8_t(value >> 8);
    block[std::size_t(first + 2 * entry + 1)] = std::uint8_t(value);
}

Block Base()
{
    Block block{};
    for (int e = 0; e < 17; ++e) {
        // The row axis runs 500, 2500, … 32500 and is labelled 5, 25, … 325, because its label is
        // the value over 100. The column axis runs 0, 400, … 6400. Both axes rise, so every cell
        // gets distinct labels.
        PutAxis(block, 1445, e, std::uint16_t(500 + 2000 * e));
        PutAxis(block, 1479, e, std::uint16_t(400 * e));
    }
    // Gives known starting values: VE cell 0, 0 shows 20.0, Spark Advance cell 0, 0 shows 30.0 and
    // parameter 6 reads 200.
    block[0] = 40;
    block[289] = 45;
    block[4096 + 6] = 200;
    return block;
}

std::vector<std::string> Lines(const CalDiff& diff)
{
    std::vector<std::string> lines;
    for (const CalDifference& d : diff.items)
        lines.push_back(DifferenceLine(d));
    return lines;
}

TEST(CalDiff, EqualCalibrationsHaveNoDifference)
{
    const Block a = Base();
    EXPECT_TRUE(DiffCalibrations(CalViewOf(a), CalViewOf(a)).empty());
    Block tail = a;
    tail[5000] = 9; // beyond the parameter block: not part of a calibration
    EXPECT_TRUE(DiffCalibrations(CalViewOf(a), CalViewOf(tail)).empty());
}

TEST(CalDiff, NamesEveryDifferenceWithShownValues)
{
    const Block a = Base();
    Block b = a;
    b[0] = 41; // VE, row-axis entry 0, column-axis entry 0
    b[289 + 17 * 2 + 3] = 48; // Spark Advance, entry 2, 3
    PutAxis(b, 1445, 1, 2550); // row label stays "25"
    b[1668] = 255; // "Boost DC vs RPM", cell 2
    b[1513] = 64; // "Density Compensation vs Air Temp", cell 0
    b[4096 + 6] = 210; // "Fan Temp (Degrees F)"
    b[4096 + 22] = 120; // "Rev Limit (0=disable)"
    b[900] = 1; // uninterpreted
    b[2000] = 1;
    b[4096 + 34] = 1; // parameter byte 34: uninterpreted

    // The spark cell at 326 is row entry 2 (4500, label 45) and column entry 3 (1200). There, byte
    // 0 shows 15.0 and 48 shows 31.0. Parameter 22 stores 120 and shows 3000. Tables are not
    // listed by address, since byte 1668 comes before 1513.
    const CalDiff diff = DiffCalibrations(CalViewOf(a), CalViewOf(b));
    const std::vector<std::string> expected{
        "VE at row 5, column 0 (entry 0, 0; byte 0): 20.0 -> 20.5",
        "Spark Advance at row 45, column 1200 (entry 2, 3; byte 326): 15.0 -> 31.0",
        "row axis entry 1 (byte 1447): 25 (2500) -> 25 (2550)",
        "Boost DC vs RPM (BST_R) at 800 (cell 2; byte 1668): 0.00 -> 100.00",
        "Density Compensation vs Air Temp (AirT) at -46 (cell 0; byte 1513): -100.00 -> -50.00",
        "parameter 6 Fan Temp (Degrees F): 200 -> 210",
        "parameter 22 Rev Limit (0=disable): 0 -> 3000",
    };
    EXPECT_EQ(Lines(diff), expected);
    // Bytes 900, 2000 and 4096+34 belong to no map, axis, table or parameter, so they are only
    // counted and the lowest address is kept. Byte 5000 in the first test is not counted at all.
    EXPECT_EQ(diff.otherBytes, 3);
    EXPECT_EQ(diff.firstOtherByte, 900);
    EXPECT_FALSE(diff.empty());
}

TEST(CalDiff, CellsAreNamedByTheSecondCalibrationsAxes)
{
    const Block a = Base();
    Block b = a;
    // Column entry 0 moves from 0 to 300 while the Target AFR cell at 578 changes. The cell line
    // must use b's label 300. The column axis line shows raw values, with no label-and-value pair
    // like the row axis line has.
    PutAxis(b, 1479, 0, 300);
    b[578] = 147;
    const auto lines = Lines(DiffCalibrations(CalViewOf(a), CalViewOf(b)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Target AFR at row 5, column 300 (entry 0, 0; byte 578): 0.0 -> 14.7");
    EXPECT_EQ(lines[1], "column axis entry 0 (byte 1479): 0 -> 300");
}

TEST(CalListing, ShowsMapsBottomRowFirstTablesAndParameters)
{
    Block block = Base();
    block[289 + 17 * 16 + 16] = 60; // Spark Advance, top right on screen
    std::ostringstream out;
    WriteCalListing(out, CalViewOf(block));
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    const auto at = [&](const std::string& start) {
        const auto it = std::find_if(lines.begin(), lines.end(),
            [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        EXPECT_NE(it, lines.end()) << start;
        return it - lines.begin();
    };
    const auto spark = at("Spark Advance (byte 289;");
    // The label line starts with 6 blanks for the row labels, followed by columns 7 wide. So "0"
    // ends at column 13 and "400" at column 20.
    EXPECT_EQ(lines[std::size_t(spark + 1)].substr(0, 20), "            0    400");
    // The top row is row entry 16 (32500, label 325). Its last cell, at offset 6 + 16 × 7, holds
    // byte 60, which shows 35.0.
    EXPECT_EQ(lines[std::size_t(spark + 2)].substr(0, 6), "   325") << "entry 16 on top";
    EXPECT_EQ(lines[std::size_t(spark + 2)].substr(6 + 16 * 7), "   35.0");
    // The bottom row is entry 0, with label 5 and first cell byte 45, which shows 30.0.
    EXPECT_EQ(lines[std::size_t(spark + 18)].substr(0, 13), "     5   30.0")
        << "entry 0 at the bottom";
    const auto rpm = at("Boost DC vs RPM (byte 1666)");
    // A table's header is padded to 10 characters and followed by the same 7-wide columns, so "0"
    // ends at column 17.
    EXPECT_EQ(lines[std::size_t(rpm + 1)].substr(0, 17), "BST_R           0");
    EXPECT_EQ(lines[std::size_t(rpm + 2)].substr(0, 17), "             0.00");
    EXPECT_EQ(lines[std::size_t(at(" 6 Fan Temp"))], " 6 Fan Temp (Degrees F)     200");
    EXPECT_EQ(lines.back(), "33 Overboost Delay          0.00");
    // Each map takes 20 lines (title, labels, 17 rows, blank) and each table 4 (title, labels,
    // values, blank). The parameter section makes up the remaining 35 lines.
    EXPECT_EQ(lines.size(), std::size_t(3 * 20 + 13 * 4 + 35));
}

// Where each value of a line ends (the column after its last character).
std::vector<std::size_t> ValueEnds(const std::string& line, std::size_t from)
{
    std::vector<std::size_t> ends;
    // A value ends where a non-blank is followed by a blank or by the end of the line.
    for (std::size_t i = from; i < line.size(); ++i)
        if (line[i] != ' ' && (i + 1 == line.size() || line[i + 1] == ' '))
            ends.push_back(i + 1);
    return ends;
}

// Every value of every map and table row stands apart and right under its column label, with
// every byte 0 (where the temperature tables read -100.00) and with every byte 255.
TEST(CalListing, KeepsEveryValueApartAndUnderItsLabel)
{
    // The fills 0 and 255 give every code its lowest and highest byte, so the widest texts of each
    // column are exercised.
    for (const std::uint8_t fill : {std::uint8_t(0), std::uint8_t(255)}) {
        Block block{};
        block.fill(fill);
        std::ostringstream out;
        WriteCalListing(out, CalViewOf(block));
        std::istringstream in(out.str());
        std::vector<std::string> section;
        int checked = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Parameters", 0) == 0)
                break;
            if (!line.empty()) {
                section.push_back(line);
                continue;
            }
            ASSERT_GE(section.size(), 3u);
            // Sections end at blank lines. A table section has a title, labels and one value row;
            // a map section has a title, labels and 17 rows.
            const bool table = section.size() == 3;
            // A table's label line starts with its header, a map's with blanks.
            const std::size_t from = table ? 10 : 0;
            const auto labels = ValueEnds(section[1], from);
            ASSERT_EQ(labels.size(), 17u) << section[0];
            for (std::size_t r = 2; r < section.size(); ++r) {
                auto values = ValueEnds(section[r], from);
                if (!table)
                    values.erase(values.begin()); // the row label
                ASSERT_LE(values.size(), labels.size()) << section[r];
                // A map row must carry all 17 values. A table row must carry at least one and
                // never more than its labels.
                EXPECT_GE(values.size(), table ? 1u : 17u) << section[r];
                for (std::size_t v = 0; v < values.size(); ++v)
                    EXPECT_EQ(values[v], labels[v]) << int(fill) << ": " << section[r];
                ++checked;
            }
            section.clear();
        }
        // Counts 3 maps × 17 rows plus 13 table rows, so a lost or extra blank line changes the
        // count.
        EXPECT_EQ(checked, 3 * 17 + 13) << int(fill);
    }
    Block zero{};
    std::ostringstream out;
    WriteCalListing(out, CalViewOf(zero));
    // With zeros, two -100.00 values are neighbours, and the blank between them shows that the
    // widest table values stay apart.
    EXPECT_NE(out.str().find(" -100.00 -100.00"), std::string::npos);
}

} // namespace
} // namespace th
