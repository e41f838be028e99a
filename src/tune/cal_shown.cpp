/*
 * Turns a stored byte into the text a table cell or parameter shows, decoding it by the entry's
 * scaling code.
 */
#include "tune/cal_shown.h"

#include "tune/cal_text.h"

namespace th {

std::string TableCellText(std::uint8_t byte, const CalTableInfo& table)
{
    return FixedText(DecodeCalByte(byte, table.code), 2);
}

std::string ParamValueText(std::uint8_t byte, const CalParamInfo& param)
{
    return PrecisionText(
        DecodeCalByte(byte, param.code), ParamDisplayDecimals(param.code, param.decimals));
}

} // namespace th
