// Selection operations over the maps and tables, against values worked out by hand.
#include "tune/grid_ops.h"

#include "tune/grid_marks.h"

#include "tune/cal_scaling.h"

#include <gtest/gtest.h>

#include <map>

namespace th {
namespace {

using Image = std::array<std::uint8_t, kCalImageSize>;

// Writes kMapSize 16-bit entries, high byte first, two bytes apart from first: 400 becomes 0x01,
// 0x90.
void SetAxis(Image& image, int first, const std::array<int, kMapSize>& values)
{
    for (int k = 0; k < kMapSize; ++k) {
        image[std::size_t(first + 2 * k)] = std::uint8_t(values[std::size_t(k)] >> 8);
        image[std::size_t(first + 2 * k + 1)] = std::uint8_t(values[std::size_t(k)]);
    }
}

std::array<int, kMapSize> Steps(int step)
{
    // Entry k is k × step; Steps(0) gives a flat axis.
    std::array<int, kMapSize> values{};
    for (int k = 0; k < kMapSize; ++k)
        values[std::size_t(k)] = k * step;
    return values;
}

// A VE image (byte = value x 2) with evenly spaced axes: rising columns, and row-axis entries
// that rise from the bottom row of the screen to the top.
Image EvenImage()
{
    Image image{};
    SetAxis(image, cal_address::kRowAxis, Steps(1000));
    SetAxis(image, cal_address::kColumnAxis, Steps(400));
    return image;
}

// Shown cells (row, col) -> VE value.
using Cells = std::map<std::pair<int, int>, double>;

void Put(Image& image, const CalGrid& grid, const Cells& cells)
{
    // Each value is stored as the grid's nearest byte, so given values must be ones the grid can
    // hold for expected results to read back exactly.
    for (const auto& [at, value] : cells)
        image[std::size_t(grid.address(at.first, at.second))] = grid.nearestByte(value);
}

Cells After(const CalGrid& grid, const Image& image, const GridEdit& edit)
{
    // Changes are applied to a copy and only bytes that differ are decoded, so a change that
    // stores the byte a cell already held does not appear; expected sets list only real changes.
    Image changed = image;
    for (const CellChange& change : edit.changes)
        changed[std::size_t(change.address)] = change.after;
    Cells cells;
    for (int row = 0; row < grid.rows(); ++row) {
        for (int col = 0; col < grid.cols(); ++col) {
            const auto address = std::size_t(grid.address(row, col));
            if (changed[address] != image[address])
                cells[{row, col}] = grid.decoded(changed[address]);
        }
    }
    return cells;
}

TEST(GridOps, InterpolateOverATableOfSelections)
{
    const CalGrid ve = CalGrid::map(0);
    // Uneven column axis 0, 100, 300, 350, 400, so cells are placed by their axis values rather
    // than by count.
    std::array<int, kMapSize> uneven = Steps(400);
    uneven[1] = 100;
    uneven[2] = 300;
    uneven[3] = 350;
    uneven[4] = 400;
    struct Case {
        const char* what;
        GridRect rect;
        InterpolateAlong along;
        Cells given;
        Cells expected; // only the cells that change
        std::array<int, kMapSize> columns = Steps(400);
    };
    // In the last case 10.25 falls between bytes 20 and 21 (twice the value) and the lower, 20, is
    // kept; the flat-axis case splits by cell count, giving 10.5 halfway.
    const std::vector<Case> cases{
        {"a row, even columns: 10 to 30 over four steps", {0, 0, 0, 4}, InterpolateAlong::Rows,
            {{{0, 0}, 10.0}, {{0, 4}, 30.0}}, {{{0, 1}, 15.0}, {{0, 2}, 20.0}, {{0, 3}, 25.0}},
            Steps(400)},
        {"a row placed by its axis: 0, 100, 300, 350, 400", {0, 0, 0, 4}, InterpolateAlong::Rows,
            {{{0, 0}, 10.0}, {{0, 4}, 30.0}},
            // 10 + 20 x 100/400 = 15, 10 + 20 x 300/400 = 25, 10 + 20 x 350/400 = 27.5
            {{{0, 1}, 15.0}, {{0, 2}, 25.0}, {{0, 3}, 27.5}}, uneven},
        {"a column: 40 at the top, 20 at the bottom", {5, 2, 7, 2}, InterpolateAlong::Columns,
            {{{5, 2}, 40.0}, {{7, 2}, 20.0}}, {{{6, 2}, 30.0}}, Steps(400)},
        {"both: bilinear from the corners 10, 20 / 30, 40", {0, 0, 2, 2}, InterpolateAlong::Both,
            {{{0, 0}, 10.0}, {{0, 2}, 20.0}, {{2, 0}, 30.0}, {{2, 2}, 40.0}},
            {{{0, 1}, 15.0}, {{1, 0}, 20.0}, {{1, 1}, 25.0}, {{1, 2}, 30.0}, {{2, 1}, 35.0}},
            Steps(400)},
        {"a column does nothing along rows", {0, 3, 4, 3}, InterpolateAlong::Rows,
            {{{0, 3}, 10.0}, {{4, 3}, 30.0}}, {}, Steps(400)},
        {"a flat axis counts the cells evenly", {0, 0, 0, 2}, InterpolateAlong::Rows,
            {{{0, 0}, 10.0}, {{0, 2}, 11.0}}, {{{0, 1}, 10.5}}, Steps(0)},
        {"a midpoint between two steps stores the lower one", {0, 0, 0, 2}, InterpolateAlong::Rows,
            {{{0, 0}, 10.0}, {{0, 2}, 10.5}}, {{{0, 1}, 10.0}}, Steps(400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image = EvenImage();
        // Columns are set per case after EvenImage, so a case can replace the evenly spaced axis.
        SetAxis(image, cal_address::kColumnAxis, c.columns);
        Put(image, ve, c.given);
        const GridEdit edit = InterpolateSelection(ve, image, c.rect, c.along);
        EXPECT_EQ(After(ve, image, edit), c.expected);
        // Every expected value is inside the VE limits, so nothing is held.
        EXPECT_TRUE(edit.held.empty());
    }
}

TEST(GridOps, InterpolateATableByItsCells)
{
    // "ETH_C" stores the value itself (limits 128 - 180).
    const CalGrid eth = CalGrid::table(7);
    Image image{};
    Put(image, eth, {{{0, 0}, 130.0}, {{0, 4}, 150.0}});
    // The table is interpolated by cell count: 130 to 150 over four steps gives 135, 140 and 145.
    const GridEdit edit = InterpolateSelection(eth, image, {0, 0, 0, 4}, InterpolateAlong::Both);
    EXPECT_EQ(After(eth, image, edit), (Cells{{{0, 1}, 135.0}, {{0, 2}, 140.0}, {{0, 3}, 145.0}}));
    ASSERT_EQ(edit.changes.size(), 3u);
    // Cell (0, 1) is at 1718, one past the row start 1717.
    EXPECT_EQ(edit.changes[0].address, 1718);
    EXPECT_EQ(edit.changes[0].rowStart, 1717);
}

TEST(GridOps, SmoothOverATableOfSelections)
{
    const CalGrid ve = CalGrid::map(0);
    struct Case {
        const char* what;
        GridRect rect;
        Cells given;
        Cells expected;
    };
    // A 3 × 3 of 10 with 30 in the middle; each cell becomes the mean of itself and its neighbours
    // inside the selection.
    Cells square;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            square[{r, c}] = 10.0;
    square[{1, 1}] = 30.0;
    const std::vector<Case> cases{
        // Corner: (10+10+10+30)/4 = 15. Edge: (5 x 10 + 30)/6 = 13.33, nearest 13.5.
        // Centre: (8 x 10 + 30)/9 = 12.22, nearest 12.0.
        {"3 x 3 with a peak in the middle", {0, 0, 2, 2}, square,
            {{{0, 0}, 15.0}, {{0, 2}, 15.0}, {{2, 0}, 15.0}, {{2, 2}, 15.0}, {{0, 1}, 13.5},
                {{1, 0}, 13.5}, {{1, 2}, 13.5}, {{2, 1}, 13.5}, {{1, 1}, 12.0}}},
        // (10+20)/2 = 15, (10+20+60)/3 = 30, (20+60)/2 = 40; cells beyond the selection unused.
        {"one row of three", {4, 4, 4, 6},
            {{{4, 4}, 10.0}, {{4, 5}, 20.0}, {{4, 6}, 60.0}, {{3, 5}, 100.0}, {{4, 7}, 100.0}},
            {{{4, 4}, 15.0}, {{4, 5}, 30.0}, {{4, 6}, 40.0}}},
        {"a flat selection stays", {0, 0, 1, 1},
            {{{0, 0}, 20.0}, {{0, 1}, 20.0}, {{1, 0}, 20.0}, {{1, 1}, 20.0}}, {}},
        {"one cell stays", {8, 8, 8, 8}, {{{8, 8}, 33.5}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image = EvenImage();
        Put(image, ve, c.given);
        EXPECT_EQ(After(ve, image, SmoothSelection(ve, image, c.rect)), c.expected);
    }
}

TEST(GridOps, FillAddMultiplyAndPercentHoldToTheLimits)
{
    const CalGrid ve = CalGrid::map(0);
    const CalGrid afr = CalGrid::map(2);
    Image image = EvenImage();
    // 126 sits near the VE ceiling of 127, so adding 5 overflows it.
    Put(image, ve, {{{0, 0}, 10.0}, {{0, 1}, 40.0}, {{0, 2}, 41.0}, {{0, 3}, 126.0}});
    const GridRect cell0{0, 0, 0, 0};
    // 10 + 2.5 = 12.5; 40 plus 10 % is 44; 41 × 0.5 = 20.5.
    EXPECT_EQ(After(ve, image, AddToSelection(ve, image, cell0, 2.5)), (Cells{{{0, 0}, 12.5}}));
    EXPECT_EQ(After(ve, image, ChangeSelectionByPercent(ve, image, {0, 1, 0, 1}, 10.0)),
        (Cells{{{0, 1}, 44.0}}));
    EXPECT_EQ(
        After(ve, image, MultiplySelection(ve, image, {0, 2, 0, 2}, 0.5)), (Cells{{{0, 2}, 20.5}}));
    const GridEdit over = AddToSelection(ve, image, {0, 3, 0, 3}, 5.0);
    // 126 + 5 = 131 is held to 127, and the held list records both the entry and the value stored.
    EXPECT_EQ(After(ve, image, over), (Cells{{{0, 3}, 127.0}}));
    ASSERT_EQ(over.held.size(), 1u);
    EXPECT_EQ(over.held[0].entered, 131.0);
    EXPECT_EQ(over.held[0].held, 127.0);

    // Target AFR 9.9 - 17: a fill of 18 stores 17.0 (byte 170) in every cell, each reported.
    const GridEdit fill = FillSelection(afr, image, {0, 0, 1, 16}, 18.0);
    // Rows 0 – 1 by 17 columns make 34 cells, all filled above the limit, so each is changed and
    // reported.
    EXPECT_EQ(fill.changes.size(), 34u);
    EXPECT_EQ(fill.held.size(), 34u);
    for (const CellChange& change : fill.changes)
        EXPECT_EQ(change.after, 170);
    EXPECT_TRUE(FillSelection(afr, image, {0, 0, 17, 0}, 12.0).empty()) << "beyond the map";
}

TEST(GridOps, SparkValuesStoreTheByteTheyShow)
{
    // A typed 50 stores trunc(35 x 3.03) = 106, shown 50.3; an operation's 50.0 is byte 105.
    const CalGrid spark = CalGrid::map(1);
    EXPECT_EQ(EncodeCalValue(50.0, 9), 106);
    EXPECT_EQ(spark.nearestByte(50.0), 105);
    // Every byte up to 105 (50.0) must read back from its own text, so operations on shown values
    // do not drift the stored bytes.
    for (int b = 0; b <= 105; ++b)
        EXPECT_EQ(spark.nearestByte(std::stod(spark.text(std::uint8_t(b)))), b) << b;
}

TEST(GridMarks, SavedChangedComparedAndHeat)
{
    const CalGrid ve = CalGrid::map(0);
    Image image = EvenImage();
    GridMarks marks;
    // setSaved keeps the image to compare against; changing byte 5 marks only that address.
    marks.setSaved(image);
    image[5] = 9;
    EXPECT_TRUE(marks.changedSinceSave(image, 5));
    EXPECT_FALSE(marks.changedSinceSave(image, 6));
    EXPECT_EQ(marks.changedSinceSaveCount(image), 1);

    Image other = image;
    other[ve.address(0, 0)] = 100; // top left: 50.0
    other[ve.address(1, 1)] = 101;
    other[ve.address(5, 5)] = 102;
    marks.setCompared(other, "other.bin");
    // Three cells differ from other; comparedText is empty where the two agree.
    EXPECT_EQ(marks.differingCells(ve, image), 3);
    EXPECT_EQ(marks.comparedText(ve, image, 0, 0), "Here 0.0, in other.bin 50.0");
    EXPECT_EQ(marks.comparedText(ve, image, 0, 1), "");
    // Taking rows 0 – 1, columns 0 – 1 changes only (0, 0) and (1, 1), which differ; (5, 5) is
    // outside.
    const GridEdit take = marks.takeCompared(ve, image, {0, 0, 1, 1});
    ASSERT_EQ(take.changes.size(), 2u);
    // The change records address, row start, old byte 0 and new byte 100.
    EXPECT_EQ(take.changes[0], (CellChange{ve.address(0, 0), ve.rowStart(0), 0, 100}));
    EXPECT_EQ(take.changes[1].after, 101);

    Image heat{};
    heat[ve.address(2, 3)] = 200; // the highest; all others 0
    heat[ve.address(2, 4)] = 100;
    // The fraction is the cell's byte over the highest: 200 gives 1.0 and 100 gives 0.5; an
    // all-zero map gives 0.5.
    EXPECT_EQ(HeatFraction(ve, heat, 2, 3), 1.0);
    EXPECT_EQ(HeatFraction(ve, heat, 2, 4), 0.5);
    EXPECT_EQ(HeatFraction(ve, heat, 0, 0), 0.0);
    EXPECT_EQ(HeatFraction(ve, Image{}, 0, 0), 0.5) << "a flat map";
}

} // namespace
} // namespace th
