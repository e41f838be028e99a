#pragma once

#include "settings/analog_config.h"

#include <cstdint>

namespace th {

// Conversions of the logger's analog readings (65472 counts = 5 V). "scaled" arguments are
// the reading multiplied by the reference scale; the others take the reading as it is.
// Sensor type indexes outside a list convert as the list's first item.

[[nodiscard]] float WidebandAfr(int sensorType, float scaled);
[[nodiscard]] float ManifoldPressure(int sensorType, float reading);
[[nodiscard]] float BoostFromPressure(float manifoldPressure, float barometer);
[[nodiscard]] float ExhaustTemperature(int adapterType, float reading);
[[nodiscard]] float InputVolts(float reading);
[[nodiscard]] float AirTempSensor(std::uint32_t reading);
[[nodiscard]] float PressureA(float reading);
[[nodiscard]] float PressureB(std::uint32_t reading);
[[nodiscard]] float CorrectionFactor(float scaled);
[[nodiscard]] float TranslatorVe(float scaled);
[[nodiscard]] float BoostDuty(float scaled);
[[nodiscard]] float CustomLine(const CustomSensor& sensor, float scaled);
[[nodiscard]] float MassAirflow(int mafRangeIndex, float reading);
[[nodiscard]] float WotSpark(float byte);

} // namespace th
