#pragma once

#include <cstdint>

namespace th {

// Conversion ids understood by Converter::Convert. Any other id returns the raw value.
namespace conversion {
constexpr std::uint8_t kRaw = 0;
constexpr std::uint8_t kEngineSpeedByte = 1; // raw x 25
constexpr std::uint8_t kByteVolts = 2; // raw x 5/255
constexpr std::uint8_t kMassAirflow = 3; // by MAF display range
constexpr std::uint8_t kEngineSpeedPeriod = 4; // 982964 / period
constexpr std::uint8_t kPulseWidth = 5;
constexpr std::uint8_t kSparkAdvance = 6;
constexpr std::uint8_t kKnockRetard = 7;
constexpr std::uint8_t kOxygenVolts = 8;
constexpr std::uint8_t kManifoldPressure = 9; // by input 2's sensor type
constexpr std::uint8_t kTenths = 11;
constexpr std::uint8_t kTargetAfr = 12;
constexpr std::uint8_t kPercentOfByte = 13;
constexpr std::uint8_t kCoolant = 14;
constexpr std::uint8_t kIntakeAir = 15;
constexpr std::uint8_t kIdleSpeed = 16;
constexpr std::uint8_t kExhaustTemp = 17; // by input 3's adapter type
constexpr std::uint8_t kThrottle = 18;
constexpr std::uint8_t kInputVolts = 19;
constexpr std::uint8_t kPressureA = 20;
constexpr std::uint8_t kPressureB = 21;
constexpr std::uint8_t kVehicleSpeed = 22;
constexpr std::uint8_t kCorrectionFactor = 23;
constexpr std::uint8_t kTranslatorVe = 24;
constexpr std::uint8_t kBoostDuty = 25;
constexpr std::uint8_t kCustom4 = 26;
constexpr std::uint8_t kCustom5 = 27;
constexpr std::uint8_t kInjectorDuty = 50;
constexpr std::uint8_t kWotSpark = 61;
constexpr std::uint8_t kBoost = 90; // from input 2 and the barometer
constexpr std::uint8_t kCorrection = 100;
constexpr std::uint8_t kWidebandAfr = 101; // by input 1's sensor type
constexpr std::uint8_t kAirTempSensor = 151;
} // namespace conversion

} // namespace th
