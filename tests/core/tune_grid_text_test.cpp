// Maps and tables to and from tab-separated text, as a spreadsheet gives and takes it.
#include "tune/grid_text.h"

#include <gtest/gtest.h>

namespace th {
namespace {

using Image = std::array<std::uint8_t, kCalImageSize>;
using Row = std::vector<std::optional<double>>;

// Each case pairs pasted text with the rows it must give. The cases cover comma and point
// decimals, CRLF and bare LF line ends, a last line with no line end, and spaces around a number.
// They also cover a leading plus sign, a trailing blank line that adds no row, and an empty cell
// between two tabs, which is kept as nullopt rather than zero.
TEST(GridText, ReadsWhatSpreadsheetsWrite)
{
    struct Case {
        const char* text;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases{
        {"1,5\t2\r\n3\t4,25\r\n", {{1.5, 2.0}, {3.0, 4.25}}},
        {"1.5\t2\n3\t4.25", {{1.5, 2.0}, {3.0, 4.25}}},
        {" 7 \t-2,5\t+3\n\n", {{7.0, -2.5, 3.0}}},
        {"1\t\t3\r\n", {{1.0, std::nullopt, 3.0}}},
        {"14.7\r\n13\r\n", {{14.7}, {13.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedPaste parsed = ParseGridText(c.text);
        ASSERT_TRUE(parsed.values.has_value());
        // rows holds optional cells, so a nullopt must sit exactly where the text had an empty
        // cell.
        EXPECT_EQ(parsed.values->rows, c.rows);
    }
}

TEST(GridText, RefusesWhatIsNotANumberAndSaysWhere)
{
    struct Case {
        const char* text;
        int line;
        int column;
        const char* cell;
    };
    for (const Case& c : {Case{"1\t2\n3\tx\n", 2, 2, "x"}, Case{"1.234,5\n", 1, 1, "1.234,5"},
             Case{"1,2,3\n", 1, 1, "1,2,3"}, Case{"\r\n\r\n", 1, 1, ""}}) {
        SCOPED_TRACE(c.text);
        const ParsedPaste parsed = ParseGridText(c.text);
        // A failed parse carries an error and no values, so nothing is pasted in part.
        ASSERT_FALSE(parsed.values.has_value());
        ASSERT_TRUE(parsed.error.has_value());
        EXPECT_EQ(parsed.error->line, c.line);
        EXPECT_EQ(parsed.error->column, c.column);
        EXPECT_EQ(parsed.error->text, c.cell);
    }
    // PasteErrorText takes the error as line, column, then cell text, and quotes the cell in the
    // message.
    EXPECT_EQ(
        PasteErrorText({2, 2, "x"}), "Nothing pasted: \"x\" in line 2, column 2 is not a number");
}

TEST(GridText, CopiesInScreenOrderAndPastesBackToTheSameBytes)
{
    // Fills the first 289 x 3 bytes with (k x 37) mod 106, so neighbouring cells hold different
    // values, each below 106. The bytes from 867 on stay zero.
    Image image{};
    for (std::size_t k = 0; k < 289 * 3; ++k)
        image[k] = std::uint8_t((k * 37) % 106);
    // Axis entries are two bytes each, high byte first. Row-axis entry 16 starts at 1445 + 2 x 16,
    // and the column axis starts at 1479, which is 34 bytes (17 entries) after the row axis.
    image[1445 + 32] = 0x27; // row-axis entry 16 (the top row) = 10050 -> "100"
    image[1445 + 33] = 0x42;
    image[1479 + 2] = 0x01; // column-axis entry 1 = 400
    image[1479 + 3] = 0x90;
    // As the addresses below show, map(1) takes its 17 x 17 cells from the 289 bytes that start at
    // 289.
    const CalGrid spark = CalGrid::map(1);
    // The selection is top row, left column, bottom row, right column, so {0, 0, 1, 1} is two rows
    // of two cells.
    const std::string text = CopySelectionText(spark, image, {0, 0, 1, 1});
    // Top row first: display row 0 is row-axis entry 16, at 289 + 17 x 16.
    const auto shown = [&](int address) { return spark.text(image[std::size_t(address)]); };
    // Cells are joined by tabs and every row, the last included, ends in a newline. Display row 1
    // is row-axis entry 15, at 289 + 255.
    EXPECT_EQ(text,
        shown(289 + 272) + "\t" + shown(289 + 273) + "\n" + shown(289 + 255) + "\t"
            + shown(289 + 256) + "\n");
    // With headers on, a first line comes first: an empty corner cell, then the column-axis
    // values. Entry 0's bytes at 1479 lie past the filled range, so it shows 0; entry 1 shows 400.
    // Each row then starts with its row-axis value.
    EXPECT_EQ(CopySelectionText(spark, image, {0, 0, 0, 1}, true),
        "\t0\t400\n100\t" + shown(289 + 272) + "\t" + shown(289 + 273) + "\n");

    // The whole map copied and pasted onto another map's bytes gives the same bytes and text.
    const std::string all = CopySelectionText(spark, image, spark.whole());
    // The copy's map bytes are zeroed, so every pasted cell must produce a change for the bytes to
    // come back equal.
    Image other = image;
    for (std::size_t k = 289; k < 578; ++k)
        other[k] = 0;
    const ParsedPaste parsed = ParseGridText(all);
    ASSERT_TRUE(parsed.values);
    // PasteIntoGrid only lists the changes; the loop below writes each after value into the copy
    // itself.
    const GridEdit edit = PasteIntoGrid(spark, other, 0, 0, *parsed.values);
    for (const CellChange& change : edit.changes)
        other[std::size_t(change.address)] = change.after;
    EXPECT_EQ(CopySelectionText(spark, other, spark.whole()), all);
    // Equal text and equal bytes mean each byte's text parses back to that same byte.
    EXPECT_TRUE(std::equal(image.begin() + 289, image.begin() + 578, other.begin() + 289));
}

TEST(GridText, PasteHoldsToTheLimitsAndCountsWhatFallsOutside)
{
    Image image{};
    const CalGrid ve = CalGrid::map(0);
    // Two rows of three values. Pasted at display row 16, column 15 of the 17 x 17 map, only the
    // first row's first two values fit, so 4 of the 6 fall outside.
    const ParsedPaste parsed = ParseGridText("130\t-4\t10\n1\t2\t3\n");
    ASSERT_TRUE(parsed.values);
    // At the bottom right corner only 130 and -4 land... the cell (16, 15) and (16, 16).
    const GridEdit edit = PasteIntoGrid(ve, image, 16, 15, *parsed.values);
    EXPECT_EQ(edit.cellsOutside, 4);
    ASSERT_EQ(edit.changes.size(), 1u) << "-4 is held to 0, which byte 0 already holds";
    // Display row 16 is row-axis entry 0, so column 15 there is byte 17 x 0 + 15 = 15. The held
    // 127.0 is stored there as 254.
    EXPECT_EQ(edit.changes[0].address, 15);
    EXPECT_EQ(edit.changes[0].after, 254);
    // The report numbers rows and columns from 1 and gives each pasted text with the limit it was
    // held to, to one decimal.
    EXPECT_EQ(HeldValuesText(ve, edit),
        "row 17, column 16: 130 held to 127.0\nrow 17, column 17: -4 held to 0.0\n");

    const CalGrid table = CalGrid::table(4); // "AirT", -50 - 50, two decimals
    const ParsedPaste one = ParseGridText("-12,5\t60\n");
    ASSERT_TRUE(one.values);
    const GridEdit tableEdit = PasteIntoGrid(table, image, 0, 0, *one.values);
    ASSERT_EQ(tableEdit.changes.size(), 2u);
    EXPECT_EQ(tableEdit.changes[0].address, 1513);
    EXPECT_EQ(tableEdit.changes[0].after, 112); // (112 - 128) x 0.78125 = -12.5
    EXPECT_EQ(tableEdit.changes[1].after, 192); // 50 held: (192 - 128) x 0.78125
    // Neither edit was applied to image, which is still all zero. So the second row shows (0 -
    // 128) x 0.78125 = -100.00 in both cells, and each row begins with the table's name.
    EXPECT_EQ(CopySelectionText(table, image, {0, 0, 0, 1}, true),
        "AirT\t-46\t-13\nAirT\t-100.00\t-100.00\n");
}

} // namespace
} // namespace th
