/*
 * Holds the chart channels, fills them from a built-in table at construction, and reads a
 * channel's value out of a raw frame. Entries are later rewritten in place through the non-const
 * Entry, so the table is only the starting state. ChannelValue joins an entry's two frame byte
 * positions into a 16-bit raw value. It then passes that value and the entry's conversion id to a
 * Converter.
 */
#include "frame/channel_catalogue.h"

#include "frame/converter.h"

#include <string_view>

namespace th {
namespace {

// One row of the built-in table: frame byte positions (high byte 0 for single-byte channels),
// conversion id, chart scale, decimals and names.
struct BuiltInChannel {
    std::uint8_t high;
    std::uint8_t low;
    std::uint8_t conversionId;
    float bottom;
    float top;
    std::int32_t chartDecimals;
    std::int32_t displayDecimals;
    std::string_view tag;
    std::string_view shortName;
    std::string_view longName;
};

// clang-format off
constexpr std::array<BuiltInChannel, kCatalogueSize> kBuiltIn{{
    {16, 17, 17, 400.0f, 1800.0f, 0, 0, "EGTb", "", "Exhaust Gas Temperature (In 4)"},
    {18, 19, 17, 400.0f, 1800.0f, 0, 0, "EGTc", "", "Exhaust Gas Temperature (In 5)"},
    {0, 87, 15, -20.0f, 200.0f, 0, 1, "IAT", "", "Intake Air Temperature"},
    {10, 11, 101, 10.0f, 16.0f, 0, 2, "AFR", "Wideband A/F", "Wideband Air/Fuel Ratio"},
    {0, 36, 18, 0.0f, 5.0f, 2, 2, "TPS", " TPS", "Throttle Position"},
    {56, 57, 4, 0.0f, 8000.0f, 0, 0, "RPM", " Engine RPM", "Engine Speed"},
    {54, 55, 3, 0.0f, 256.0f, 0, 1, "MAF", " Mass Airflow", "Mass Airflow"},
    {0, 38, 0, 0.0f, 256.0f, 0, 0, "LV8", " LV8 Load", "Engine Load"},
    {0, 37, 14, 0.0f, 250.0f, 0, 0, "Clt", " Coolant Temp", "Coolant Temperature"},
    {50, 51, 5, 0.0f, 30.0f, 0, 2, "IPW", "Inj Pulsewidth", "Injector Pulsewidth"},
    {110, 111, 50, 0.0f, 120.0f, 0, 1, "IDC", "Inj DutyCycle%", "Injector Dutycycle"},
    {14, 15, 17, 400.0f, 1800.0f, 0, 0, "EGT", "Exhaust Temp", "Exhaust Gas Temperature"},
    {12, 13, 9, 0.0f, 320.0f, 0, 1, "MAP", "Manifold Pres.", "Manifold Absolute Pressure"},
    {12, 13, 90, -20.0f, 30.0f, 0, 1, "Bst", "Boost Psi", "Boost Pressure"},
    {0, 61, 13, 0.0f, 100.0f, 0, 1, "Wg%", "Wastegate DC%", "Wastegate Solenoid %"},
    {0, 47, 7, 0.0f, 25.0f, 0, 1, "KNR", "Knock Retard", "Knock Retard"},
    {0, 40, 11, 0.0f, 20.0f, 0, 1, "Bat", "Battery Volts", "Battery Voltage"},
    {0, 35, 22, 0.0f, 140.0f, 0, 0, "MPH", "Vehicle Speed", "Vehicle Speed"},
    {0, 41, 8, 0.0f, 1.0f, 3, 3, "O2V", "O2 Sensor V.", "O2 Sensor Volts"},
    {92, 93, 6, 0.0f, 50.0f, 1, 1, "Adv", "Spark Advance", "Spark Advance"},
    {0, 49, 0, 96.0f, 160.0f, 0, 0, "BLM", " BLM Mult.", "Block Learn Multiplier"},
    {0, 52, 0, 96.0f, 160.0f, 0, 0, "Int", " Integrator", "Closed Loop Integrator"},
    {0, 117, 100, -25.0f, 25.0f, 0, 1, "AfC", " Correction", "AFR Correction"},
}};
// clang-format on

ChannelRecord MakeRecord(const BuiltInChannel& c)
{
    ChannelRecord record;
    record.highByte = c.high;
    record.lowByte = c.low;
    record.conversionId = c.conversionId;
    record.scaleTop = c.top;
    record.scaleBottom = c.bottom;
    record.chartDecimals = c.chartDecimals;
    record.tag.Assign(c.tag);
    record.displayDecimals = c.displayDecimals;
    record.longName.Assign(c.longName);
    record.shortName.Assign(c.shortName);
    return record;
}

std::size_t Index(int n)
{
    // Clamps rather than failing: -3 reads entry 0 and 40 reads entry 22, so Entry never goes out
    // of range.
    return static_cast<std::size_t>(n < 0 ? 0 : (n >= kCatalogueSize ? kCatalogueSize - 1 : n));
}

} // namespace

ChannelCatalogue::ChannelCatalogue()
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Row i of the table becomes entry i, so channel ids follow table order.
        entries_[i] = MakeRecord(kBuiltIn[i]);
    }
}

const ChannelRecord& ChannelCatalogue::Entry(int n) const
{
    return entries_[Index(n)];
}

ChannelRecord& ChannelCatalogue::Entry(int n)
{
    return entries_[Index(n)];
}

float ChannelValue(
    const ChannelCatalogue& catalogue, const Converter& converter, int n, const std::uint8_t* frame)
{
    // Checked here even though Entry clamps, so a bad id reads 0 rather than another channel's
    // value.
    if (n < 0 || n >= kCatalogueSize) {
        return 0.0f;
    }
    const ChannelRecord& entry = catalogue.Entry(n);
    // For the RPM row, bytes 56 and 57 holding 0x01 and 0x2C give raw 300. The frame must reach
    // every byte position the entries name; in the built-in table that goes up to 117.
    const std::uint32_t raw = std::uint32_t{frame[entry.highByte]} << 8 | frame[entry.lowByte];
    return converter.Convert(raw, entry.conversionId);
}

} // namespace th
