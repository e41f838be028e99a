/*
 * Converts scaled sensor readings into engineering units, each selected by a sensor, adapter or
 * range index. Every step goes through the float_ops helpers, so each intermediate is rounded to
 * float once. Most conversions are linear with clamps or caps; the AFR tables and the
 * air-temperature table are interpolated between fixed points.
 */
#include "frame/sensor_conversions.h"

#include "frame/conversion_tables.h"
#include "frame/float_ops.h"

#include <algorithm>
#include <array>

namespace th {
namespace {

// Interpolates a 33-point AFR table every 2048 counts. Scaled readings of 65536 and more
// (possible with a reference above 5 V) stay on the last point instead of reading past it.
float TableAfr(const std::array<float, 33>& table, float scaled)
{
    // Written as a negated comparison so a NaN reading also returns the last point.
    if (!(scaled < 65536.0f)) {
        return table.back();
    }
    // Negative readings count as 0.
    const auto w = scaled > 0.0f ? static_cast<std::uint32_t>(scaled) : 0u;
    // With w below 65536, i is at most 31, so table[i + 1] stays within the 33 points; 5120 gives
    // i = 2 and f = 1024, halfway between points 2 and 3.
    const std::uint32_t i = w / 2048u;
    const std::uint32_t f = w % 2048u;
    const float step = SubF(table[i + 1], table[i]);
    return AddF(table[i], DivF(MulF(step, static_cast<float>(f)), 2048.0));
}

float LinearAfr(float scaled, double slope, double base)
{
    return AddF(MulF(scaled, slope), base);
}

} // namespace

float WidebandAfr(int sensorType, float scaled)
{
    // Unknown sensor types, 0 included, take the default line.
    switch (sensorType) {
    case 1:
        // Scaled 13107 gives 10.0, the lower clamp.
        return ClampF(MulF(scaled, 0.00076295109483482109), 10.0f, 20.0f);
    case 2:
    case 3:
        return std::min(LinearAfr(scaled, 0.00015259021896696422, 10.0), 20.0f);
    case 4:
        return std::min(LinearAfr(scaled, 0.00012208521548040532, 10.0), 18.0f);
    case 5:
        return ClampF(LinearAfr(scaled, 0.00018692301823453118, 8.75), 10.0f, 20.0f);
    case 6:
        return std::min(LinearAfr(scaled, 0.00010681478316599017, 9.0), 16.0f);
    case 7:
        return TableAfr(kZeitronixTable, scaled);
    case 8:
        return ClampF(TableAfr(kFjoLegacyTable, scaled), 10.0f, 20.0f);
    case 9:
        return std::min(LinearAfr(scaled, 0.00021234454871442741, 9.6), 21.0f);
    case 10:
        return ClampF(LinearAfr(scaled, 0.00018120088502327002, 7.313), 8.5f, 18.0f);
    default:
        return LinearAfr(scaled, 0.00022971651947772113, 7.35);
    }
}

float ManifoldPressure(int sensorType, float reading)
{
    // Types 2, 3, 5 and 6 use the reading above 6553.5, floored at 0; types 1, 4 and the default
    // use the raw reading.
    const float p = std::max(SubF(reading, 6553.5), 0.0f);
    switch (sensorType) {
    case 1:
        return MulF(reading, 0.0030515715593530668);
    case 2:
        return std::min(MulF(p, 0.006675567423230974), 350.0f);
    case 3:
        return std::min(MulF(p, 0.0095328884652049559), 500.0f);
    case 4:
        return MulF(reading, 1.2550200803212852);
    case 5:
        // Reading 23653.5 gives p = 17100 and 100, capped at 316.
        return std::min(DivF(p, 171.0), 316.0f);
    case 6:
        return std::min(AddF(DivF(p, 190.0), 25.0), 301.0f);
    default:
        return DivF(reading, 204.0);
    }
}

float BoostFromPressure(float manifoldPressure, float barometer)
{
    const float b = SubF(manifoldPressure, barometer);
    return b >= 0.0f ? MulF(b, 0.14504104661619238) : MulF(b, 0.29154518950437314);
}

float ExhaustTemperature(int adapterType, float reading)
{
    // Adapter type 1 has its own slope; every other value shares the second.
    const double slope = adapterType == 1 ? 0.034332406358361656 : 0.027889335118250778;
    return AddF(MulF(reading, slope), 32.0);
}

float InputVolts(float reading)
{
    // Reading 65472 gives exactly 5 V.
    return DivF(MulF(reading, 5.0), 65472.0);
}

float AirTempSensor(std::uint32_t reading)
{
    // Clamped so i is at most 15 and a[i + 1] stays in the table.
    reading = std::min(reading, 65535u);
    const std::uint32_t i = reading / 4096u;
    // Interpolates in sixteenths using bits 8-11; the low 8 bits are ignored, e.g. 0x1880 gives i
    // = 1, f = 8, halfway between a[1] and a[2].
    const std::uint32_t f = (reading / 256u) % 16u;
    const auto& a = kAirTempSensorTable;
    const float step = SubF(a[i + 1], a[i]);
    return AddF(a[i], DivF(MulF(step, static_cast<float>(f)), 16.0));
}

float PressureA(float reading)
{
    // Capped at 112.5, so the result runs from 0 to 100.
    const float q = std::min(MulF(reading, 0.0019091985184619498), 112.5f);
    return q >= 12.5f ? SubF(q, 12.5) : 0.0f;
}

float PressureB(std::uint32_t reading)
{
    // Readings below 13094 give 0 instead of wrapping the unsigned subtraction.
    if (reading < 13094u) {
        return 0.0f;
    }
    return MulF(static_cast<float>(reading - 13094u), 0.001909213098729228);
}

float CorrectionFactor(float scaled)
{
    return SubF(MulF(scaled, 0.00076368523949169108), 25.0);
}

float TranslatorVe(float scaled)
{
    return MulF(scaled, 0.0019474196689386564);
}

float BoostDuty(float scaled)
{
    return MulF(scaled, 0.0015273704789833822);
}

// A straight line between two points, flat outside them. The end tests come first, so equal
// voltages give a step (minimum value at or below, maximum above) and never divide by zero.
float CustomLine(const CustomSensor& sensor, float scaled)
{
    const float u = InputVolts(scaled);
    if (u <= sensor.minVolt) {
        return sensor.minValue;
    }
    if (u >= sensor.maxVolt) {
        return sensor.maxValue;
    }
    const float fraction = DivF(SubF(u, sensor.minVolt), SubF(sensor.maxVolt, sensor.minVolt));
    return AddF(sensor.minValue, MulF(fraction, SubF(sensor.maxValue, sensor.minValue)));
}

float MassAirflow(int mafRangeIndex, float reading)
{
    // Ranges 2 and 3 share a scale; range 1 and every other value divide by 128 and 256.
    switch (mafRangeIndex) {
    case 1:
        return DivF(reading, 128.0);
    case 2:
    case 3:
        return MulF(reading, 0.011719207781553968);
    default:
        return DivF(reading, 256.0);
    }
}

float WotSpark(float byte)
{
    // Byte 0 gives 15 and byte 255 gives 31.
    return AddF(DivF(MulF(byte, 16.0), 255.0), 15.0);
}

} // namespace th
