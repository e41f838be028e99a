#pragma once

#include "base/write_result.h"
#include "logfile/save_range.h"
#include "record/event_marker.h"
#include "settings/settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace th {

inline constexpr std::string_view kExportHeaderWotSpark
    = "Time , RPM , TPS , MAP , MAF , WOT Spark , AFR , MPH , SparkAdvance , KnockRetard , O2 Mv , "
      "Pulsewidth \n";
inline constexpr std::string_view kExportHeaderIntakeAir
    = "Time , RPM , TPS , MAP , MAF , IAT , AFR , MPH  , SparkAdvance , KnockRetard , O2 Mv , "
      "Pulsewidth \n";

[[nodiscard]] inline std::string_view ExportHeaderLine(bool wotSpark)
{
    return wotSpark ? kExportHeaderWotSpark : kExportHeaderIntakeAir;
}

// The export's optional last column "Event": the labels of the markers of each record (the
// markers' records are store indexes). Without it the text is exactly the twelve columns.
using ExportEvents = std::optional<std::span<const EventMarker>>;
inline constexpr std::string_view kExportEventHeader = "Event";

// The header line with the "Event" column after the twelve.
[[nodiscard]] std::string ExportHeaderWithEvents(bool wotSpark);
// What the "Event" column holds for the given markers of one record: their labels joined by
// "; ", with commas made semicolons so the column stays one.
[[nodiscard]] std::string ExportEventText(std::span<const EventMarker> markers);

// The twelve values of one frame record, converted with the settings in force.
void AppendExportLine(
    std::string& out, const std::uint8_t* record, const Settings& settings, float timeZeroOffset);

// The whole text: the header line, then one line per frame of the range (kept inside the store).
[[nodiscard]] std::string BuildTextExport(std::span<const std::uint8_t> store, FrameRange range,
    const Settings& settings, float timeZeroOffset, ExportEvents events = std::nullopt);

// Builds the text and writes it as a whole. Changes no log state: an exported log stays
// unsaved.
[[nodiscard]] WriteResult WriteTextExport(const std::filesystem::path& target,
    std::span<const std::uint8_t> store, FrameRange range, const Settings& settings,
    float timeZeroOffset, ExportEvents events = std::nullopt);

} // namespace th
