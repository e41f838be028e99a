#include "logfile/text_export.h"

#include "base/atomic_file.h"
#include "frame/conversion_id.h"
#include "frame/converter.h"
#include "frame/float_ops.h"
#include "frame/frame_layout.h"
#include "frame/frame_time.h"
#include "logfile/export_number.h"
#include "logfile/log_format.h"

#include <array>

namespace th {

namespace {

// A typical line's length, to size the text once.
constexpr std::size_t kLineEstimate = 96;

struct Column {
    std::size_t byte;
    bool wide; // 16-bit, big-endian
    std::uint8_t conversion;
};

constexpr std::array<Column, 11> kValueColumns{{
    {frame_byte::kEngineSpeed, false, conversion::kEngineSpeedByte},
    {frame_byte::kThrottle, false, conversion::kThrottle},
    {frame_byte::kAnalog2, true, conversion::kManifoldPressure},
    {frame_byte::kMassAirflow, true, conversion::kMassAirflow},
    {frame_byte::kIntakeAir, false, conversion::kIntakeAir}, // or the WOT spark
    {frame_byte::kAnalog1, true, conversion::kWidebandAfr},
    {frame_byte::kVehicleSpeed, false, conversion::kVehicleSpeed},
    {frame_byte::kSparkAdvance, true, conversion::kSparkAdvance},
    {frame_byte::kKnockRetard, false, conversion::kKnockRetard},
    {frame_byte::kOxygen, false, conversion::kOxygenVolts},
    {frame_byte::kPulseWidth, true, conversion::kPulseWidth},
}};
constexpr std::size_t kAirTempColumn = 4;

void AppendNumber(std::string& out, float value)
{
    std::array<char, kExportNumberMax> text{};
    out.append(text.data(), FormatExportNumber(value, text.data()));
}

float FrameSeconds(const std::uint8_t* record, float timeZeroOffset)
{
    return SubF(FrameTimeSeconds(record), timeZeroOffset);
}

} // namespace

void AppendExportLine(
    std::string& out, const std::uint8_t* record, const Settings& settings, float timeZeroOffset)
{
    const Converter converter(settings);
    AppendNumber(out, FrameSeconds(record, timeZeroOffset));
    for (std::size_t i = 0; i < kValueColumns.size(); ++i) {
        const Column& column = kValueColumns[i];
        const std::uint32_t raw = column.wide ? ReadU16(record, column.byte) : record[column.byte];
        std::uint8_t id = column.conversion;
        if (i == kAirTempColumn && settings.analog.wotSpark)
            id = conversion::kWotSpark;
        out.append(" , ");
        AppendNumber(out, converter.Convert(raw, id));
    }
    out.append(" \n");
}

std::string BuildTextExport(std::span<const std::uint8_t> store, FrameRange range,
    const Settings& settings, float timeZeroOffset)
{
    const std::span<const std::uint8_t> records = RangeBytes(store, range);
    std::string text(ExportHeaderLine(settings.analog.wotSpark));
    text.reserve(text.size() + records.size() / kLogRecordSize * kLineEstimate);
    for (std::size_t offset = 0; offset < records.size(); offset += kLogRecordSize)
        AppendExportLine(text, records.data() + offset, settings, timeZeroOffset);
    return text;
}

WriteResult WriteTextExport(const std::filesystem::path& target,
    std::span<const std::uint8_t> store, FrameRange range, const Settings& settings,
    float timeZeroOffset)
{
    const std::string text = BuildTextExport(store, range, settings, timeZeroOffset);
    return WriteFileAtomically(target, {TextBytes(text)});
}

} // namespace th
