/*
 * Turns frame records into the comma-separated text export: a header line chosen by the WOT spark
 * setting, then one line per record with its time and eleven converted values, and optionally an
 * Event column built from marker labels. BuildTextExport moves through the records and the sorted
 * markers together. WriteTextExport passes the finished text whole to the atomic writer.
 */
#include "logfile/text_export.h"

#include "base/atomic_file.h"
#include "frame/conversion_id.h"
#include "frame/converter.h"
#include "frame/float_ops.h"
#include "frame/frame_layout.h"
#include "frame/frame_time.h"
#include "logfile/export_number.h"
#include "logfile/log_format.h"

#include <algorithm>
#include <array>

namespace th {

namespace {

// A typical line's length, to size the text once.
constexpr std::size_t kLineEstimate = 96;

// Where a value sits in a record, how wide it is, and which conversion id goes to Converter.
struct Column {
    std::size_t byte;
    bool wide; // 16-bit, big-endian
    std::uint8_t conversion;
};

// In the header line's order after Time; the fifth entry is the one the wotSpark setting converts
// differently.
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
// Index into kValueColumns of the intake air entry, which is converted as WOT spark when
// settings.analog.wotSpark is set.
constexpr std::size_t kAirTempColumn = 4;

void AppendNumber(std::string& out, float value)
{
    std::array<char, kExportNumberMax> text{};
    // FormatExportNumber fills the fixed buffer and returns how many characters to append.
    out.append(text.data(), FormatExportNumber(value, text.data()));
}

float FrameSeconds(const std::uint8_t* record, float timeZeroOffset)
{
    // Time relative to the time zero: a frame at 12.0 s with an offset of 2.5 prints as 9.5.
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
        // Each value is preceded by " , " and the line ends in " \n"; BuildTextExport's Event
        // column removes exactly those two last characters.
        out.append(" , ");
        AppendNumber(out, converter.Convert(raw, id));
    }
    out.append(" \n");
}

std::string ExportHeaderWithEvents(bool wotSpark)
{
    std::string header(ExportHeaderLine(wotSpark));
    // Both header constants end in " \n", so cutting two characters lets the Event column join the
    // same line.
    header.resize(header.size() - 2); // " \n"
    header.append(" , ").append(kExportEventHeader).append(" \n");
    return header;
}

std::string ExportEventText(std::span<const EventMarker> markers)
{
    std::string text;
    for (const EventMarker& marker : markers) {
        if (!text.empty())
            text.append("; ");
        text.append(MarkerLabel(marker));
    }
    // Replaced after joining: labels "A" and "B,C" give "A; B;C", which keeps one column.
    std::replace(text.begin(), text.end(), ',', ';');
    return text;
}

std::string BuildTextExport(std::span<const std::uint8_t> store, FrameRange range,
    const Settings& settings, float timeZeroOffset, ExportEvents events)
{
    const std::span<const std::uint8_t> records = RangeBytes(store, range);
    std::string text = events ? ExportHeaderWithEvents(settings.analog.wotSpark)
                              : std::string(ExportHeaderLine(settings.analog.wotSpark));
    // The reserve is an estimate: kLineEstimate characters for each record.
    text.reserve(text.size() + records.size() / kLogRecordSize * kLineEstimate);
    // Without events this stays empty and is never read.
    std::span<const EventMarker> pending = events.value_or(std::span<const EventMarker>());
    // Store numbering, since markers' records are store indexes; a range starting at 300 begins at
    // index 300.
    std::size_t index = range.first;
    for (std::size_t offset = 0; offset < records.size(); offset += kLogRecordSize, ++index) {
        AppendExportLine(text, records.data() + offset, settings, timeZeroOffset);
        if (!events)
            continue;
        // The markers come in record order: those before this record are passed.
        while (!pending.empty() && pending.front().record < index)
            pending = pending.subspan(1);
        // Every line gets the column: with no markers here n is 0, and the line ends " ,  \n".
        // Markers after the range's last record are never reached.
        std::size_t n = 0;
        while (n < pending.size() && pending[n].record == index)
            ++n;
        text.resize(text.size() - 2); // the line's " \n"
        text.append(" , ").append(ExportEventText(pending.first(n))).append(" \n");
    }
    return text;
}

WriteResult WriteTextExport(const std::filesystem::path& target,
    std::span<const std::uint8_t> store, FrameRange range, const Settings& settings,
    float timeZeroOffset, ExportEvents events)
{
    const std::string text = BuildTextExport(store, range, settings, timeZeroOffset, events);
    // The text is written as a whole, so a failure leaves the target as it was.
    return WriteFileAtomically(target, {TextBytes(text)});
}

} // namespace th
