#pragma once

#include "settings/analog_config.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace th {

inline constexpr int kAnalogInputCount = 5;
// Inputs 4 and 5 (indexes 3 and 4) list eight fixed sensors, then the custom sensor.
inline constexpr int kFixedSensorCountIn45 = 8;
inline constexpr int kCustomSensorType = 8;

// Label of the sensor list of input 0..4: "Wideband Input", "MAP Sensor Type", ...
[[nodiscard]] std::string_view SensorListLabel(int input);
// The fixed items of an input's sensor list; empty for an input outside 0..4.
[[nodiscard]] std::span<const std::string_view> FixedSensorItems(int input);
// Caption of the custom item of input 3 or 4 (inputs 4 and 5): that input's custom name.
[[nodiscard]] std::string_view CustomItemCaption(int input, const AnalogConfig& config);
// The whole list of an input as shown: the fixed items, and for inputs 4 and 5 one custom
// item. Built from scratch, so the custom item is there once however often it is asked for.
[[nodiscard]] std::vector<std::string> SensorListItems(int input, const AnalogConfig& config);
// Brings a list that is kept between settings reads up to date: the fixed items stay, the
// custom item is replaced, never added a second time.
void RefreshCustomItem(std::vector<std::string>& items, int input, const AnalogConfig& config);

[[nodiscard]] std::span<const std::string_view> SmoothingItems();
[[nodiscard]] std::span<const std::string_view> MafRangeItems();

inline constexpr std::string_view kSmoothingColumnCaption = "Smoothing";
inline constexpr std::string_view kMafRangeCaption = "MAF Display Option";

} // namespace th
