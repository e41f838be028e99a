/*
 * Builds the captions the settings page shows for the five analog inputs: a fixed label per input,
 * fixed item lists for inputs 0 to 2, and for inputs 3 and 4 the eight shared free-input items
 * followed by one item named after that input's custom sensor. SensorListItems builds a list
 * fresh, while RefreshCustomItem updates a list already built so only its custom caption changes;
 * both take that caption from CustomItemCaption.
 */
#include "frame/sensor_lists.h"

#include <array>

namespace th {
namespace {

constexpr std::array<std::string_view, 5> kLabels{
    "Wideband Input", "MAP Sensor Type", "EGT type", "Analog 4", "Analog 5"};

constexpr std::array<std::string_view, 11> kWidebandItems{"LC-1", "LM-1", "AEM Gauge 0/5", "PLX",
    "DynoJet WB Cmndr", "FJO .5/4.5", "PowerDex AFX", "Zeitronix Nonlinear", "FJO Legacy",
    "F.A.S.T. ", "AEM InLine"};

constexpr std::array<std::string_view, 7> kMapItems{"3 Bar Sensor", "2 Bar Sensor",
    "3.5 Bar Sensor", "5 Bar Sensor", "Use IAT data", "SpeedHut gauge", "AEM combo"};

constexpr std::array<std::string_view, 2> kEgtItems{
    "Old style EGT Adapter", "\"EGT\" brand adapter"};

constexpr std::array<std::string_view, kFixedSensorCountIn45> kFreeInputItems{"Volts",
    "EGT Adapter", "Air Temp Sensor", "Pressure 100psi", "Pressure 100psi-B", "Correction Factor",
    "AirX Pro VE%", "AirX Pro BoostDC"};

constexpr std::array<std::string_view, 4> kSmoothingItems{"None", "Light", "Medium", "Heavy"};

constexpr std::array<std::string_view, 4> kMafRangeItems{"255 Grams Per Sec (Standard)",
    "512 Grams Per Sec", "768 Grams Per Sec",
    "768 Grams Per Sec (R-7 Synthetic Airflow) *ENABLE TUNE PAGE*"};

// Inputs 3 and 4 are the only ones with a custom item; the input's custom slot is the input minus
// 3, so 0 or 1.
bool HasCustomItem(int input)
{
    return input == 3 || input == 4;
}

} // namespace

std::string_view SensorListLabel(int input)
{
    // An input outside 0..kAnalogInputCount-1 gets an empty label rather than an out-of-range
    // index.
    return input >= 0 && input < kAnalogInputCount ? kLabels[static_cast<std::size_t>(input)]
                                                   : std::string_view{};
}

std::span<const std::string_view> FixedSensorItems(int input)
{
    switch (input) {
    case 0:
        return kWidebandItems;
    case 1:
        return kMapItems;
    case 2:
        return kEgtItems;
    case 3:
    case 4:
        return kFreeInputItems;
    default:
        return {};
    }
}

std::string_view CustomItemCaption(int input, const AnalogConfig& config)
{
    if (!HasCustomItem(input)) {
        return {};
    }
    return config.custom[static_cast<std::size_t>(input - 3)].name;
}

std::vector<std::string> SensorListItems(int input, const AnalogConfig& config)
{
    std::vector<std::string> items;
    for (std::string_view item : FixedSensorItems(input)) {
        items.emplace_back(item);
    }
    if (HasCustomItem(input)) {
        items.emplace_back(CustomItemCaption(input, config));
    }
    return items;
}

void RefreshCustomItem(std::vector<std::string>& items, int input, const AnalogConfig& config)
{
    if (!HasCustomItem(input)) {
        return;
    }
    // A list shorter than the fixed part cannot hold the fixed items, so it is rebuilt whole.
    // Otherwise a list of nine items with an old custom name is cut back to eight and the new
    // caption appended, giving nine again.
    if (items.size() < kFixedSensorCountIn45) {
        items = SensorListItems(input, config);
        return;
    }
    items.resize(kFixedSensorCountIn45);
    items.emplace_back(CustomItemCaption(input, config));
}

std::span<const std::string_view> SmoothingItems()
{
    return kSmoothingItems;
}

std::span<const std::string_view> MafRangeItems()
{
    return kMafRangeItems;
}

} // namespace th
