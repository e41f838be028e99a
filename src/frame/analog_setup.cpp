/*
 * Rewrites the channel catalogue entries that depend on the analog configuration and supplies the
 * air temperature field's caption and unit. ApplyAnalogSetup routes inputs 4 and 5 through
 * SetFreeInput. SetFreeInput either copies a custom sensor's own range and names or takes a row of
 * the fixed sensor table. The intake air entry is switched between IAT and commanded WOT spark,
 * and chart scales are copied from the settings. Each helper writes straight into the entry it is
 * handed.
 */
#include "frame/analog_setup.h"

#include "frame/analog_derived.h"
#include "frame/conversion_id.h"
#include "frame/sensor_lists.h"

#include <array>

namespace th {
namespace {

// One input's short name, tag and long name, in the form written into a ChannelRecord.
struct InputNames {
    std::string_view shortName;
    std::string_view tag;
    std::string_view longName;
};

// One fixed sensor choice for inputs 4 and 5, indexed by the sensor type setting: separate names
// per input plus a shared conversion, chart scale and decimals. The two pressure rows share names
// but convert differently.
struct FreeInputSensor {
    InputNames input4;
    InputNames input5;
    std::uint8_t conversionId;
    float bottom;
    float top;
    std::int32_t chartDecimals;
    std::int32_t displayDecimals;
};

// clang-format off
constexpr std::array<FreeInputSensor, kFixedSensorCountIn45> kFreeInputSensors{{
    {{"Volts (4)     ", "V(4)", "Voltage input to In4          "},
     {"Volts (5)     ", "V(5)", "Voltage input to In5          "},
     conversion::kInputVolts, 0.0f, 5.0f, 2, 2},
    {{"Exhaust Tmp(4)", "EGT4", "Exhaust Gas Temperature (In 4)"},
     {"Exhaust Tmp(5)", "EGT5", "Exhaust Gas Temperature (In 5)"},
     conversion::kExhaustTemp, 0.0f, 1800.0f, 0, 0},
    {{"IAT Temp(4)   ", "ATS4", "Air Temperature (In 4)        "},
     {"IAT Temp(5)   ", "ATS5", "Air Temperature (In 5)        "},
     conversion::kAirTempSensor, 0.0f, 250.0f, 0, 1},
    {{"Pressure  (4) ", "Psi4", "Pressure (In 4)        "},
     {"Pressure   (5)", "Psi5", "Pressure (In 5)        "},
     conversion::kPressureA, 0.0f, 100.0f, 0, 1},
    {{"Pressure  (4) ", "Psi4", "Pressure (In 4)        "},
     {"Pressure   (5)", "Psi5", "Pressure (In 5)        "},
     conversion::kPressureB, 0.0f, 100.0f, 0, 1},
    {{"AirXPro CF%(4)", "CF% ", "Correction Fctr% (In 4)"},
     {"AirXPro CF%(5)", "CF% ", "Correction Fctr% (In 5)"},
     conversion::kCorrectionFactor, -25.0f, 25.0f, 0, 1},
    {{"AirXPro VE (4)", "VE% ", "AirX Pro VE% (In 4)    "},
     {"AirXPro VE (5)", "VE% ", "AirX Pro VE% (In 5)    "},
     conversion::kTranslatorVe, 0.0f, 128.0f, 0, 1},
    {{"AirXPro BD%(4)", "BD% ", "AirX Pro BoostDC%(In 4)"},
     {"AirXPro BD%(5)", "BD% ", "AirX Pro BoostDC%(In 5)"},
     conversion::kBoostDuty, 0.0f, 100.0f, 0, 1},
}};
// clang-format on

void SetNames(ChannelRecord& entry, const InputNames& names)
{
    entry.shortName.Assign(names.shortName);
    entry.tag.Assign(names.tag);
    entry.longName.Assign(names.longName);
}

void SetScale(ChannelRecord& entry, float bottom, float top)
{
    entry.scaleBottom = bottom;
    entry.scaleTop = top;
}

// input is 0 for analog input 4, 1 for analog input 5.
void SetFreeInput(ChannelRecord& entry, int input, int sensorType, const CustomSensor& custom)
{
    if (sensorType == kCustomSensorType) {
        // A custom sensor converts with its own input's custom id, so inputs 4 and 5 keep separate
        // custom lines.
        entry.conversionId = input == 0 ? conversion::kCustom4 : conversion::kCustom5;
        SetScale(entry, custom.graphMin, custom.graphMax);
        entry.chartDecimals = 0;
        entry.displayDecimals = 1;
        SetNames(entry, {custom.name, custom.tag, custom.longName});
        return;
    }
    // A sensor type outside the table falls back to row 0, the voltage input, rather than indexing
    // out of range.
    const bool known = sensorType >= 0 && sensorType < kFixedSensorCountIn45;
    const FreeInputSensor& sensor
        = kFreeInputSensors[known ? static_cast<std::size_t>(sensorType) : 0];
    entry.conversionId = sensor.conversionId;
    SetScale(entry, sensor.bottom, sensor.top);
    entry.chartDecimals = sensor.chartDecimals;
    entry.displayDecimals = sensor.displayDecimals;
    // Both inputs use the same row and only the names differ; type 1 gives EGT4 on input 4 and
    // EGT5 on input 5.
    SetNames(entry, input == 0 ? sensor.input4 : sensor.input5);
}

void SetIntakeAir(ChannelRecord& entry, bool wotSpark)
{
    entry.chartDecimals = 0;
    entry.displayDecimals = 1;
    // The same catalogue slot shows either commanded WOT spark (15 to 32) or intake air
    // temperature (-20 to 200), each with its own conversion id.
    if (wotSpark) {
        entry.conversionId = conversion::kWotSpark;
        SetScale(entry, 15.0f, 32.0f);
        SetNames(entry, {"WOT Spark Cmd ", "Deg ", "Commanded WOT Spark Advance   "});
    } else {
        entry.conversionId = conversion::kIntakeAir;
        SetScale(entry, -20.0f, 200.0f);
        SetNames(entry, {"IAT           ", "IAT ", "Intake Air Temperature        "});
    }
}

} // namespace

AirTempFieldLabels AirTempLabels(bool wotSpark)
{
    return wotSpark ? AirTempFieldLabels{"Spk Cmnd", "Deg"}
                    : AirTempFieldLabels{"Intake Air", "DegF"};
}

void ApplyAnalogSetup(ChannelCatalogue& catalogue, const Settings& settings)
{
    const AnalogConfig& analog = settings.analog;
    // sensorType slots 3 and 4 and custom slots 0 and 1 belong to inputs 4 and 5; the converter
    // reads sensorType slots 0 to 2.
    SetFreeInput(catalogue.Entry(channel::kInput4), 0, analog.sensorType[3], analog.custom[0]);
    SetFreeInput(catalogue.Entry(channel::kInput5), 1, analog.sensorType[4], analog.custom[1]);
    SetIntakeAir(catalogue.Entry(channel::kIntakeAir), analog.wotSpark);
    SetScale(catalogue.Entry(channel::kWidebandAfr), settings.afrChartMin, settings.afrChartMax);
    SetScale(catalogue.Entry(channel::kBoost), settings.boostChartMin, settings.boostChartMax);
    // Only the MAF top follows the range setting and the bottom is left as it is; range index 1
    // gives 512.
    catalogue.Entry(channel::kMassAirflow).scaleTop
        = static_cast<float>(MafScaleTop(analog.mafRangeIndex));
}

} // namespace th
