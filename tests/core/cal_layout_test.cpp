/*
 * Checks the fixed layout of the calibration image. This covers where each map's cells lie and how
 * they match display rows and columns, how axis entries become labels, that the 13 tables of 17
 * cells fill their area without overlap, and how parameter names are stored. The tests read only
 * the layout functions and the kCalMaps, CalTables and CalParams records. For the label checks
 * they use an all-zero Image with a few axis entries written in.
 */
#include "tune/cal_info.h"
#include "tune/cal_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace th {
namespace {

using Image = std::array<std::uint8_t, kCalImageSize>;

// Writes an axis entry high byte first, the order the axis label and value functions read it in.
void PutAxis(Image& image, int first, int entry, std::uint16_t value)
{
    image[static_cast<std::size_t>(first + 2 * entry)] = static_cast<std::uint8_t>(value >> 8);
    image[static_cast<std::size_t>(first + 2 * entry + 1)] = static_cast<std::uint8_t>(value);
}

TEST(CalLayout, MapsShareTheirAxesAndStoreRowByRow)
{
    const CalMapInfo& spark = kCalMaps[1];
    EXPECT_EQ(spark.name, "Spark Advance");
    EXPECT_EQ(MapCellAddress(spark, 0, 0), 289);
    // Row-axis entry 0 is the bottom display row, column-axis entry 0 the first data column.
    EXPECT_EQ(MapDisplayRow(spark, 0), 17);
    // Display row 17 holds row entry 0 and display column 1 holds column entry 0. So display cell
    // (1, 17) is entry 16, 16, the map's last byte.
    EXPECT_EQ(MapDisplayCellAddress(spark, 17, 1), 289);
    EXPECT_EQ(MapDisplayCellAddress(spark, 1, 17), 289 + 17 * 16 + 16);
    // Cells are stored row by row: entry (j, i) lies at base + 17 j + i. So Target AFR's entry 3,
    // 5 is at 578 + 56 = 634.
    EXPECT_EQ(MapDisplayCellAddress(kCalMaps[2], 17 - 3, 5 + 1), 578 + 17 * 3 + 5);
    EXPECT_EQ(MapEntryOfDisplayRow(spark, MapDisplayRow(spark, 9)), 9);

    std::set<int> addresses;
    for (const CalMapInfo& map : kCalMaps)
        for (int j = 0; j < kMapSize; ++j)
            for (int i = 0; i < kMapSize; ++i)
                addresses.insert(MapCellAddress(map, j, i));
    // 3 × 289 distinct addresses running from 0 to 866 means the three maps are contiguous and
    // none overlaps another.
    EXPECT_EQ(addresses.size(), 3u * 289u);
    EXPECT_EQ(*addresses.begin(), 0);
    EXPECT_EQ(*addresses.rbegin(), 866) << "the maps end where the uninterpreted area begins";
}

TEST(CalLayout, AxisLabels)
{
    Image image{};
    PutAxis(image, cal_address::kRowAxis, 0, 99);
    PutAxis(image, cal_address::kRowAxis, 1, 10050);
    PutAxis(image, cal_address::kRowAxis, 16, 65535);
    PutAxis(image, cal_address::kColumnAxis, 0, 6400);
    PutAxis(image, cal_address::kColumnAxis, 16, 65535);
    // Row labels are the value over 100, truncated: 99 gives 0, 10050 gives 100 and 65535 gives
    // 655. Column labels are the raw value.
    EXPECT_EQ(MapRowLabel(image, 0), "0");
    EXPECT_EQ(MapRowLabel(image, 1), "100");
    EXPECT_EQ(MapRowLabel(image, 16), "655");
    EXPECT_EQ(MapColumnLabel(image, 0), "6400");
    EXPECT_EQ(MapColumnLabel(image, 16), "65535");
    EXPECT_EQ(RowAxisValue(image, 1), 10050);
    // Cell text follows each map's own scaling: byte 45 in Spark Advance is 30.0, 147 in Target
    // AFR is 14.7 and 255 in VE is 127.5.
    EXPECT_EQ(MapCellText(45, kCalMaps[1]), "30.0");
    EXPECT_EQ(MapCellText(147, kCalMaps[2]), "14.7");
    EXPECT_EQ(MapCellText(255, kCalMaps[0]), "127.5");
}

TEST(CalInfo, TablesFillTheirAreaWithoutOverlap)
{
    std::set<int> cells;
    for (const CalTableInfo& table : CalTables()) {
        EXPECT_EQ(table.count, kTableCells);
        EXPECT_LE(table.title.size(), 49u);
        EXPECT_LE(table.header.size(), 11u);
        for (const auto label : table.axisLabels) {
            EXPECT_FALSE(label.empty()) << table.title;
            EXPECT_LE(label.size(), 9u);
        }
        for (int c = 0; c < table.count; ++c)
            cells.insert(table.address + c);
    }
    // 221 = 13 × 17 distinct cells running from kTables to 1733 means the tables leave no gap and
    // overlap nowhere.
    EXPECT_EQ(cells.size(), 221u);
    EXPECT_EQ(*cells.begin(), cal_address::kTables);
    EXPECT_EQ(*cells.rbegin(), 1733);
}

TEST(CalInfo, TableRecords)
{
    const auto tables = CalTables();
    EXPECT_EQ(tables[1].title, "Boost DC vs RPM");
    EXPECT_EQ(tables[1].header, "BST_R");
    EXPECT_EQ(tables[1].axisLabels[16], "6400");
    EXPECT_EQ(tables[3].code, 15);
    EXPECT_EQ(tables[3].axisLabels[1], "132");
    EXPECT_EQ(tables[4].lower, -50.0f);
    EXPECT_EQ(tables[6].axisLabels[16], "48");
    EXPECT_EQ(tables[7].axisLabels, tables[0].axisLabels);
    EXPECT_EQ(tables[7].lower, 128.0f);
    EXPECT_EQ(tables[8].header, "Inj_Offst");
    EXPECT_EQ(tables[12].title, "Set the Offset Parameter to 45 to use.");
    EXPECT_EQ(tables[12].axisLabels[9], "14.0");
}

TEST(CalInfo, ParameterNamesAreStoredPadded)
{
    const auto params = CalParams();
    for (int k = 0; k < kParamCount; ++k) {
        const CalParamInfo& param = params[static_cast<std::size_t>(k)];
        EXPECT_EQ(param.index, k);
        // Every name is held at 24 characters: one leading blank, the text, then trailing blanks.
        // TrimmedParamName returns the name without the padding.
        EXPECT_EQ(param.name.view().size(), 24u);
        EXPECT_EQ(param.name.view()[0], ' ');
        EXPECT_NE(param.name.view()[1], ' ');
    }
    EXPECT_EQ(params[6].name.view(), " Fan Temp (Degrees F)   ");
    EXPECT_EQ(params[3].name.view(), " Boost Solenoid DC (1/2)");
    EXPECT_EQ(TrimmedParamName(params[22]), "Rev Limit (0=disable)");
    EXPECT_EQ(TrimmedParamName(params[21]), "Cylinder 6 fuel trim");
    EXPECT_EQ(params[11].code, 4);
    EXPECT_EQ(params[15].code, 14);
    EXPECT_EQ(params[33].decimals, 1);
}

} // namespace
} // namespace th
