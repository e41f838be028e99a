#pragma once

#include "base/write_result.h"
#include "logfile/save_range.h"
#include "settings/settings.h"

#include <cstdint>
#include <filesystem>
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

// The twelve values of one frame record, converted with the settings in force.
void AppendExportLine(
    std::string& out, const std::uint8_t* record, const Settings& settings, float timeZeroOffset);

// The whole text: the header line, then one line per frame of the range (kept inside the store).
[[nodiscard]] std::string BuildTextExport(std::span<const std::uint8_t> store, FrameRange range,
    const Settings& settings, float timeZeroOffset);

// Builds the text and writes it as a whole. Changes no log state: an exported log stays
// unsaved.
[[nodiscard]] WriteResult WriteTextExport(const std::filesystem::path& target,
    std::span<const std::uint8_t> store, FrameRange range, const Settings& settings,
    float timeZeroOffset);

} // namespace th
