/*
 * Dispatches a raw frame value to its conversion by id. Ids fed by the analog inputs go to
 * ConvertAnalog, the rest go to ConvertEcm, and unknown ids come back as the raw number. Settings
 * are read through a reference on every call, so a changed setting applies to the next conversion
 * without rebuilding the Converter. Some analog conversions first scale the reading by the
 * reference voltage.
 */
#include "frame/converter.h"

#include "frame/analog_derived.h"
#include "frame/conversion_id.h"
#include "frame/conversion_tables.h"
#include "frame/float_ops.h"
#include "frame/sensor_conversions.h"

#include <algorithm>
#include <array>

namespace th {
namespace {

// 17-point table every 16 counts of a byte. Raw values above a byte stay on the last step.
float ByteTable(const std::array<float, 17>& table, std::uint32_t raw)
{
    raw = std::min(raw, 255u);
    // Raw 40 is step 2 with fraction 8, so coolant is 3.2 + (24.8 - 3.2) x 8/16 = 14.0. The clamp
    // to 255 keeps i + 1 within the 17 points.
    const std::uint32_t i = raw / 16u;
    const std::uint32_t f = raw % 16u;
    const float step = SubF(table[i + 1], table[i]);
    return AddF(table[i], MulF(MulF(step, static_cast<float>(f)), 0.0625));
}

float EngineSpeedFromPeriod(std::uint32_t period)
{
    // A zero period would divide by zero and one above 33000 reads as 0; 33000 itself still gives
    // 29.
    if (period == 0 || period > 33000u) {
        return 0.0f;
    }
    // Integer division truncates: period 1000 gives 982.
    return static_cast<float>(982964u / period);
}

float Throttle(float raw)
{
    const float v = MulF(raw, 0.0196078431372549);
    // The 0.01 subtraction applies only above 0.01, so small readings never go negative.
    return v > 0.01f ? SubF(v, 0.01) : v;
}

float TargetAfr(float raw)
{
    // Raw zero would divide by zero, so it shows 99; raw 112 gives about 14.63.
    return raw == 0.0f ? 99.0f : static_cast<float>(1638.4 / static_cast<double>(raw));
}

// Must list every id ConvertAnalog handles; an id missing here would reach ConvertEcm's default
// and come back raw.
bool IsAnalogId(std::uint8_t id)
{
    switch (id) {
    case conversion::kMassAirflow:
    case conversion::kManifoldPressure:
    case conversion::kExhaustTemp:
    case conversion::kInputVolts:
    case conversion::kPressureA:
    case conversion::kPressureB:
    case conversion::kCorrectionFactor:
    case conversion::kTranslatorVe:
    case conversion::kBoostDuty:
    case conversion::kCustom4:
    case conversion::kCustom5:
    case conversion::kWotSpark:
    case conversion::kBoost:
    case conversion::kWidebandAfr:
    case conversion::kAirTempSensor:
        return true;
    default:
        return false;
    }
}

} // namespace

float Converter::ReferenceScale() const
{
    return th::ReferenceScale(settings_.analog.ecmReferenceVoltage);
}

float Converter::Convert(std::uint32_t raw, std::uint8_t id) const
{
    return IsAnalogId(id) ? ConvertAnalog(raw, id) : ConvertEcm(raw, id);
}

float Converter::ConvertEcm(std::uint32_t raw, std::uint8_t id) const
{
    const auto x = static_cast<float>(raw);
    switch (id) {
    case conversion::kEngineSpeedByte:
        return MulF(x, 25.0);
    case conversion::kByteVolts:
        return MulF(x, 0.0196078431372549);
    case conversion::kEngineSpeedPeriod:
        return EngineSpeedFromPeriod(raw);
    case conversion::kPulseWidth:
        return MulF(x, 0.01526);
    case conversion::kSparkAdvance:
        return MulF(x, 0.35294532876857376);
    case conversion::kKnockRetard:
        return MulF(x, 0.17649135192375573);
    case conversion::kOxygenVolts:
        return MulF(x, 0.003918);
    case conversion::kTenths:
        return MulF(x, 0.1);
    case conversion::kTargetAfr:
        return TargetAfr(x);
    case conversion::kPercentOfByte:
        return MulF(x, 0.3921568627450981);
    case conversion::kCoolant:
        return ByteTable(kCoolantTable, raw);
    case conversion::kIntakeAir:
        return ByteTable(kIntakeAirTable, raw);
    case conversion::kIdleSpeed:
        return MulF(x, 12.5);
    case conversion::kThrottle:
        return Throttle(x);
    case conversion::kVehicleSpeed:
        return MulF(x, settings_.vehicleSpeedScale);
    case conversion::kInjectorDuty:
        return MulF(x, 0.00306119325313007);
    case conversion::kCorrection:
        return SubF(MulF(x, 0.78125), 100.0);
    default:
        return x;
    }
}

float Converter::ConvertAnalog(std::uint32_t raw, std::uint8_t id) const
{
    const AnalogConfig& analog = settings_.analog;
    const auto reading = static_cast<float>(raw);
    // Computed up front for every analog id, though only correction factor, VE, boost duty, the
    // custom lines and wideband AFR use it.
    const float scaled = MulF(reading, ReferenceScale());
    switch (id) {
    case conversion::kMassAirflow:
        return MassAirflow(analog.mafRangeIndex, reading);
    case conversion::kManifoldPressure:
        return ManifoldPressure(analog.sensorType[1], reading);
    case conversion::kExhaustTemp:
        return ExhaustTemperature(analog.sensorType[2], reading);
    case conversion::kInputVolts:
        return InputVolts(reading);
    case conversion::kPressureA:
        return PressureA(reading);
    case conversion::kPressureB:
        // PressureB and AirTempSensor take the integer raw value rather than the float reading.
        return PressureB(raw);
    case conversion::kCorrectionFactor:
        return CorrectionFactor(scaled);
    case conversion::kTranslatorVe:
        return TranslatorVe(scaled);
    case conversion::kBoostDuty:
        return BoostDuty(scaled);
    case conversion::kCustom4:
        return CustomLine(analog.custom[0], scaled);
    case conversion::kCustom5:
        return CustomLine(analog.custom[1], scaled);
    case conversion::kWotSpark:
        return WotSpark(reading);
    case conversion::kBoost:
        // Boost reuses input 2's manifold pressure conversion and measures it against the
        // barometer setting.
        return BoostFromPressure(
            ManifoldPressure(analog.sensorType[1], reading), settings_.barometer);
    case conversion::kWidebandAfr:
        return WidebandAfr(analog.sensorType[0], scaled);
    // Reached only for kAirTempSensor, since IsAnalogId admits just the ids listed above.
    default: // conversion::kAirTempSensor
        return AirTempSensor(raw);
    }
}

} // namespace th
