/*
 * Reads the two 17-entry map axes from the image as big-endian 16-bit values, and turns axis
 * entries and map cells into display texts.
 */
#include "tune/cal_layout.h"

#include "tune/cal_text.h"

namespace th {
namespace {

std::uint16_t AxisValue(CalImage image, int first, int entry)
{
    // Entry 3 of the row axis sits at bytes 1451 and 1452, and the first of the two is the high
    // byte.
    const auto at = static_cast<std::size_t>(first + 2 * entry);
    return static_cast<std::uint16_t>((image[at] << 8) | image[at + 1]);
}

} // namespace

std::uint16_t RowAxisValue(CalImage image, int j)
{
    return AxisValue(image, cal_address::kRowAxis, j);
}

std::uint16_t ColumnAxisValue(CalImage image, int i)
{
    return AxisValue(image, cal_address::kColumnAxis, i);
}

std::string MapRowLabel(CalImage image, int j)
{
    return std::to_string(RowAxisValue(image, j) / 100);
}

std::string MapColumnLabel(CalImage image, int i)
{
    return std::to_string(ColumnAxisValue(image, i));
}

std::string MapCellText(std::uint8_t byte, const CalMapInfo& map)
{
    return FixedText(DecodeCalByte(byte, map.code), 1);
}

} // namespace th
