#pragma once

#include <array>
#include <cmath>
#include <string>

namespace th {

inline constexpr float kReferenceVoltageMin = 4.76f;
inline constexpr float kReferenceVoltageMax = 5.24f;
inline constexpr float kReferenceVoltageDefault = 4.95f;
inline constexpr float kOffsetVoltsLimit = 0.5f;

// Limits to 4.76 ... 5.24 V; a value that is not a number becomes the default 4.95 V.
[[nodiscard]] inline float ClampReferenceVoltage(float volts)
{
    if (std::isnan(volts))
        return kReferenceVoltageDefault;
    return volts < kReferenceVoltageMin
        ? kReferenceVoltageMin
        : (volts > kReferenceVoltageMax ? kReferenceVoltageMax : volts);
}

// A user-defined sensor on analog input 4 or 5: a straight line between two points.
struct CustomSensor {
    std::string name; // at most 14 characters in the catalogue
    std::string longName; // at most 30
    std::string tag; // at most 4
    float gaugeMin = 0.0f;
    float gaugeMax = 150.0f;
    float graphMin = 0.0f;
    float graphMax = 150.0f;
    float minValue = 0.0f;
    float maxValue = 150.0f;
    float minVolt = 0.5f;
    float maxVolt = 4.5f;
};

// The five analog inputs as configured. Index 0 is analog input 1.
struct AnalogConfig {
    std::array<int, 5> sensorType{};
    std::array<int, 5> smoothing{}; // 0 None, 1 Light, 2 Medium, 3 Heavy
    std::array<float, 5> offsetVolts{}; // -0.5 ... +0.5
    float ecmReferenceVoltage = 4.95f; // 4.76 ... 5.24
    int mafRangeIndex = 0; // 0 ... 3
    bool wotSpark = false;
    std::array<CustomSensor, 2> custom{
        CustomSensor{"Pressure4", "Analog Input 4 Pressure Sensor", "PR4"},
        CustomSensor{"Pressure5", "Analog Input 5 Pressure Sensor", "PR5"}};
};

} // namespace th
