/*
 * Tests how Converter, built from Settings, turns a raw reading and a conversion id into a float.
 * A table of worked examples pins single results, each under an optional setup. The setup picks a
 * sensor type, a range, a speed scale, a reference voltage or a custom sensor line. Further tests
 * fix the arithmetic: multiplication by exact double constants, with rounding to float after each
 * step. The remaining tests sweep every 16-bit reading across ids, sensor types, reference
 * voltages and custom-sensor shapes and require finite output. They also check that custom lines
 * and AFR tables hold at their ends.
 */
#include "frame/analog_derived.h"
#include "frame/conversion_id.h"
#include "frame/converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace th {
namespace {

using Setup = void (*)(Settings&);

// One worked conversion: the raw reading under the id must land within tolerance of expected, and
// a tolerance of 0 demands the exact float. setup, when set, edits default Settings first.
struct Example {
    const char* what;
    std::uint8_t id;
    std::uint32_t raw;
    float expected;
    float tolerance;
    Setup setup = nullptr;
};

// Going by the examples, sensorType[0] picks the wideband curve, [1] the manifold pressure and
// boost scale, and [2] the exhaust temperature adapter. Setting the reference to 5 V makes
// ReferenceScale exactly 1, so volts come out round.
void Ref5(Settings& s)
{
    s.analog.ecmReferenceVoltage = 5.0f;
}
void Ref524(Settings& s)
{
    s.analog.ecmReferenceVoltage = 5.24f;
}
void Scale15(Settings& s)
{
    s.vehicleSpeedScale = 1.5f;
}
void Wb1(Settings& s)
{
    s.analog.sensorType[0] = 1;
}
void Wb7Ref5(Settings& s)
{
    s.analog.sensorType[0] = 7;
    Ref5(s);
}
void Wb7Ref524(Settings& s)
{
    s.analog.sensorType[0] = 7;
    Ref524(s);
}
void Wb8(Settings& s)
{
    s.analog.sensorType[0] = 8;
}
void Wb8Ref524(Settings& s)
{
    s.analog.sensorType[0] = 8;
    Ref524(s);
}
void Wb2Ref5(Settings& s)
{
    s.analog.sensorType[0] = 2;
    Ref5(s);
}
void Wb99(Settings& s)
{
    s.analog.sensorType[0] = 99;
}
void Map2(Settings& s)
{
    s.analog.sensorType[1] = 2;
}
void Map4(Settings& s)
{
    s.analog.sensorType[1] = 4;
}
void Map5(Settings& s)
{
    s.analog.sensorType[1] = 5;
}
void Map6(Settings& s)
{
    s.analog.sensorType[1] = 6;
}
void Egt1(Settings& s)
{
    s.analog.sensorType[2] = 1;
}
void Maf1(Settings& s)
{
    s.analog.mafRangeIndex = 1;
}
void Maf2(Settings& s)
{
    s.analog.mafRangeIndex = 2;
}
void Maf3(Settings& s)
{
    s.analog.mafRangeIndex = 3;
}
void Maf9(Settings& s)
{
    s.analog.mafRangeIndex = 9;
}
// A line from 1 V at -10 to 3 V at 30 on the second custom input. With 65472 read as 5 V, the
// reading 26188 is just under 2.0 V, halfway along, so about 10.
void Custom5Ref5(Settings& s)
{
    Ref5(s);
    s.analog.custom[1].minValue = -10.0f;
    s.analog.custom[1].maxValue = 30.0f;
    s.analog.custom[1].minVolt = 1.0f;
    s.analog.custom[1].maxVolt = 3.0f;
}

// clang-format off
const Example kExamples[] = {
    {"no conversion", conversion::kRaw, 77, 77.0f, 0.0f},
    {"id 10 has none", 10, 5, 5.0f, 0.0f},
    {"unknown id", 200, 1234, 1234.0f, 0.0f},
    {"rpm byte", conversion::kEngineSpeedByte, 251, 6275.0f, 0.0f},
    {"byte volts", conversion::kByteVolts, 255, 5.0f, 1e-6f},
    {"mass airflow range 0", conversion::kMassAirflow, 25600, 100.0f, 0.0f},
    {"mass airflow range 1", conversion::kMassAirflow, 25600, 200.0f, 0.0f, Maf1},
    {"mass airflow range 2", conversion::kMassAirflow, 25600, 300.0f, 0.02f, Maf2},
    {"mass airflow range 3", conversion::kMassAirflow, 25600, 300.0f, 0.02f, Maf3},
    {"mass airflow unknown range", conversion::kMassAirflow, 25600, 100.0f, 0.0f, Maf9},
    {"period 0", conversion::kEngineSpeedPeriod, 0, 0.0f, 0.0f},
    {"period over range", conversion::kEngineSpeedPeriod, 33001, 0.0f, 0.0f},
    {"period at range end", conversion::kEngineSpeedPeriod, 33000, 29.0f, 0.0f},
    {"period 100", conversion::kEngineSpeedPeriod, 100, 9829.0f, 0.0f},
    {"period 156", conversion::kEngineSpeedPeriod, 156, 6301.0f, 0.0f},
    {"pulse width", conversion::kPulseWidth, 1000, 15.26f, 1e-5f},
    {"spark advance", conversion::kSparkAdvance, 85, 30.0f, 0.01f},
    {"knock retard", conversion::kKnockRetard, 17, 3.0f, 0.001f},
    {"oxygen volts", conversion::kOxygenVolts, 255, 0.99909f, 1e-5f},
    {"map 3 bar", conversion::kManifoldPressure, 20400, 100.0f, 0.0f},
    {"map 3.5 bar below zero point", conversion::kManifoldPressure, 6000, 0.0f, 0.0f, Map2},
    {"map 3.5 bar top", conversion::kManifoldPressure, 65535, 350.0f, 0.0f, Map2},
    {"map from IAT byte", conversion::kManifoldPressure, 100, 125.502f, 0.001f, Map4},
    {"map SpeedHut", conversion::kManifoldPressure, 23654, 100.0f, 0.01f, Map5},
    {"map AEM combo top", conversion::kManifoldPressure, 65535, 301.0f, 0.0f, Map6},
    {"tenths", conversion::kTenths, 147, 14.7f, 1e-5f},
    {"target afr 0", conversion::kTargetAfr, 0, 99.0f, 0.0f},
    {"target afr 111", conversion::kTargetAfr, 111, 14.76f, 0.001f},
    {"percent of byte", conversion::kPercentOfByte, 255, 100.0f, 1e-5f},
    {"coolant on a point", conversion::kCoolant, 16, -18.4f, 1e-5f},
    {"coolant between points", conversion::kCoolant, 8, -29.2f, 1e-5f},
    {"coolant eighth point", conversion::kCoolant, 112, 112.2f, 1e-5f},
    {"coolant 255", conversion::kCoolant, 255, 304.25f, 1e-4f},
    {"coolant above a byte", conversion::kCoolant, 4000, 304.25f, 1e-4f},
    {"intake air 0", conversion::kIntakeAir, 0, -146.2f, 1e-5f},
    {"intake air 255", conversion::kIntakeAir, 255, 299.975f, 1e-4f},
    {"idle speed", conversion::kIdleSpeed, 80, 1000.0f, 0.0f},
    {"egt old adapter", conversion::kExhaustTemp, 10000, 310.893f, 0.001f},
    {"egt brand adapter", conversion::kExhaustTemp, 10000, 375.324f, 0.001f, Egt1},
    {"throttle 0", conversion::kThrottle, 0, 0.0f, 0.0f},
    {"throttle 1", conversion::kThrottle, 1, 0.0096078f, 1e-7f},
    {"throttle 102", conversion::kThrottle, 102, 1.99f, 1e-5f},
    {"throttle 255", conversion::kThrottle, 255, 4.99f, 1e-5f},
    {"input volts full", conversion::kInputVolts, 65472, 5.0f, 0.0f},
    {"input volts half", conversion::kInputVolts, 32736, 2.5f, 0.0f},
    {"pressure A top", conversion::kPressureA, 65535, 100.0f, 0.0f},
    {"pressure A below 12.5", conversion::kPressureA, 6000, 0.0f, 0.0f},
    {"pressure B at zero", conversion::kPressureB, 13094, 0.0f, 0.0f},
    {"pressure B below zero", conversion::kPressureB, 13093, 0.0f, 0.0f},
    {"pressure B full", conversion::kPressureB, 65535, 100.12f, 0.01f},
    {"vehicle speed", conversion::kVehicleSpeed, 60, 60.0f, 0.0f},
    {"vehicle speed scaled", conversion::kVehicleSpeed, 60, 90.0f, 0.0f, Scale15},
    {"correction factor", conversion::kCorrectionFactor, 32736, 0.0f, 1e-4f, Ref5},
    {"translator ve", conversion::kTranslatorVe, 65472, 127.5015f, 1e-4f, Ref5},
    {"boost duty", conversion::kBoostDuty, 65472, 100.0f, 0.001f, Ref5},
    {"custom 4 at 2.5 V", conversion::kCustom4, 32736, 75.0f, 0.0f, Ref5},
    {"custom 4 at 5 V", conversion::kCustom4, 65472, 150.0f, 0.0f, Ref5},
    {"custom 4 below", conversion::kCustom4, 0, 0.0f, 0.0f, Ref5},
    {"custom 5 mid", conversion::kCustom5, 26188, 10.0f, 0.01f, Custom5Ref5},
    {"injector duty", conversion::kInjectorDuty, 32667, 100.0f, 0.001f},
    {"wot spark 255", conversion::kWotSpark, 255, 31.0f, 0.0f},
    {"wot spark 0", conversion::kWotSpark, 0, 15.0f, 0.0f},
    {"boost psi SpeedHut", conversion::kBoost, 40754, 14.3158f, 0.001f, Map5},
    {"boost inHg", conversion::kBoost, 0, -29.5335f, 0.001f},
    {"correction 128", conversion::kCorrection, 128, 0.0f, 0.0f},
    {"correction 0", conversion::kCorrection, 0, -100.0f, 0.0f},
    {"LC-1 at 0", conversion::kWidebandAfr, 0, 7.35f, 1e-6f},
    {"LC-1 mid", conversion::kWidebandAfr, 32736, 14.870f, 0.001f, Ref5},
    {"unknown wideband as LC-1", conversion::kWidebandAfr, 0, 7.35f, 1e-6f, Wb99},
    {"LM-1 at 0", conversion::kWidebandAfr, 0, 10.0f, 0.0f, Wb1},
    {"AEM gauge top", conversion::kWidebandAfr, 65535, 20.0f, 0.0f, Wb2Ref5},
    {"Zeitronix on a point", conversion::kWidebandAfr, 32768, 14.7f, 1e-6f, Wb7Ref5},
    {"Zeitronix past the table", conversion::kWidebandAfr, 65535, 21.2f, 0.0f, Wb7Ref524},
    {"FJO legacy at 0", conversion::kWidebandAfr, 0, 10.0f, 0.0f, Wb8},
    {"FJO legacy past the table", conversion::kWidebandAfr, 65535, 20.0f, 0.0f, Wb8Ref524},
    {"air temp sensor 0", conversion::kAirTempSensor, 0, 212.0f, 0.0f},
    {"air temp sensor between", conversion::kAirTempSensor, 63488, -26.5f, 1e-5f},
};
// clang-format on

TEST(ConvertTest, MatchesTheWorkedExamples)
{
    // Fresh Settings for each example. Worked cases: rpm byte 251 x 25 = 6275; correction 128 x
    // 0.78125 - 100 = 0. Mass airflow 25600 gives 100, 200 or 300 for range 0, 1, or 2 and 3, and
    // unknown range 9 gives range 0's 100. Ids 10 and 200 return the reading unchanged.
    for (const Example& e : kExamples) {
        Settings settings;
        if (e.setup != nullptr) {
            e.setup(settings);
        }
        // Built only after setup has run, so the converter sees the edited settings.
        const Converter converter(settings);
        EXPECT_NEAR(converter.Convert(e.raw, e.id), e.expected, e.tolerance) << e.what;
    }
}

// Each step is float(double(x) * K) with K exact; a float-rounded K gives other results.
TEST(ConvertTest, MultipliesByExactDoubleConstants)
{
    struct Multiplier {
        std::uint8_t id;
        double k;
    };
    const Multiplier multipliers[] = {{conversion::kByteVolts, 0.0196078431372549},
        {conversion::kPulseWidth, 0.01526}, {conversion::kSparkAdvance, 0.35294532876857376},
        {conversion::kKnockRetard, 0.17649135192375573}, {conversion::kOxygenVolts, 0.003918},
        {conversion::kTenths, 0.1}, {conversion::kPercentOfByte, 0.3921568627450981},
        {conversion::kInjectorDuty, 0.00306119325313007}};
    const Settings settings;
    const Converter converter(settings);
    for (const Multiplier& m : multipliers) {
        // Counts readings where the float-rounded constant, multiplied in float, gives another
        // result. If none did, the sweep could not tell the two ways apart and the equality check
        // would prove nothing.
        int differsFromFloatConstant = 0;
        for (std::uint32_t raw = 0; raw <= 65535; ++raw) {
            const auto x = static_cast<float>(raw);
            const auto expected = static_cast<float>(static_cast<double>(x) * m.k);
            ASSERT_EQ(converter.Convert(raw, m.id), expected) << int{m.id} << " raw " << raw;
            differsFromFloatConstant += expected != x * static_cast<float>(m.k) ? 1 : 0;
        }
        EXPECT_GT(differsFromFloatConstant, 0) << "id " << int{m.id} << " cannot tell";
    }
}

TEST(ConvertTest, RoundsAfterEveryStep)
{
    Settings settings;
    settings.analog.ecmReferenceVoltage = 5.0f;
    const Converter converter(settings);
    for (std::uint32_t raw = 0; raw <= 65535; raw += 7) {
        // The wideband path for the default sensor type rounds the product to float, then adds
        // 7.35 in double and rounds again. At 32736 this gives about 7.52 + 7.35 = 14.87, the mid
        // example above.
        const auto product = static_cast<float>(static_cast<double>(raw) * 0.00022971651947772113);
        const auto lc1 = static_cast<float>(static_cast<double>(product) + 7.35);
        ASSERT_EQ(converter.Convert(raw, conversion::kWidebandAfr), lc1) << raw;
        // The correction uses only the low byte, in plain float: 0 gives -100 and 255 gives
        // 99.21875.
        ASSERT_EQ(converter.Convert(raw & 0xFF, conversion::kCorrection),
            static_cast<float>(raw & 0xFF) * 0.78125f - 100.0f);
    }
    EXPECT_EQ(converter.ReferenceScale(), 1.0f);
    // ReferenceScale is the reference times 0.2 in double, rounded once, so 5 V gives exactly 1.
    EXPECT_EQ(ReferenceScale(4.95f), static_cast<float>(static_cast<double>(4.95f) * 0.2));
}

// Ids swept for finite output under every setting below.
std::vector<std::uint8_t> AllKnownIds()
{
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
        24, 25, 26, 27, 50, 61, 90, 100, 101, 151, 255};
}

// Every reading from 0 to 65535 under each id must convert to a finite float, neither infinity nor
// NaN. The ASSERT returns from this helper only, so the caller carries on with its next setting.
void ExpectTotal(const Settings& settings, const std::vector<std::uint8_t>& ids, const char* what)
{
    const Converter converter(settings);
    for (std::uint8_t id : ids) {
        for (std::uint32_t raw = 0; raw <= 65535; ++raw) {
            const float value = converter.Convert(raw, id);
            ASSERT_TRUE(std::isfinite(value)) << what << " id " << int{id} << " raw " << raw;
        }
    }
}

TEST(ConvertTest, EveryIdIsTotalForEveryReadingAndSensor)
{
    // Both reference bounds and the nominal 5 V.
    const float references[] = {kReferenceVoltageMin, 5.0f, kReferenceVoltageMax};
    for (float reference : references) {
        Settings settings;
        settings.analog.ecmReferenceVoltage = reference;
        ExpectTotal(settings, AllKnownIds(), "defaults");
        // Sweeps types -1 to 11, negative ones included, on all five inputs, and uses the same
        // number as the MAF range index. The range index set here is still in force when the next
        // type's sensor check runs.
        for (int type = -1; type <= 11; ++type) {
            settings.analog.sensorType = {type, type, type, type, type};
            ExpectTotal(settings, {9, 17, 90, 101}, "sensor type");
            settings.analog.mafRangeIndex = type;
            ExpectTotal(settings, {3}, "MAF range");
        }
    }
}

TEST(ConvertTest, CustomSensorIsTotalForEveryShape)
{
    struct Shape {
        const char* what;
        float minVolt, maxVolt, minValue, maxValue;
    };
    // Shapes that strain a straight-line formula: equal volts give a zero span, inverted volts a
    // negative span, and a falling line a negative slope. A span of about 2e-7 V against a 1e30
    // range gives a huge slope. All must still convert to finite values.
    const Shape shapes[] = {{"default", 0.5f, 4.5f, 0.0f, 150.0f},
        {"equal volts", 2.5f, 2.5f, 0.0f, 150.0f}, {"equal at zero", 0.0f, 0.0f, -5.0f, 5.0f},
        {"inverted volts", 4.5f, 0.5f, 0.0f, 150.0f}, {"falling line", 0.5f, 4.5f, 100.0f, -20.0f},
        {"tiny span", 2.5f, 2.5000002f, 0.0f, 1e30f}};
    const float references[] = {kReferenceVoltageMin, 5.0f, kReferenceVoltageMax};
    for (const Shape& shape : shapes) {
        for (float reference : references) {
            Settings settings;
            settings.analog.ecmReferenceVoltage = reference;
            // Every custom input gets the shape, so both custom ids meet it.
            for (CustomSensor& custom : settings.analog.custom) {
                custom.minVolt = shape.minVolt;
                custom.maxVolt = shape.maxVolt;
                custom.minValue = shape.minValue;
                custom.maxValue = shape.maxValue;
            }
            ExpectTotal(settings, {conversion::kCustom4, conversion::kCustom5}, shape.what);
        }
    }
}

TEST(ConvertTest, CustomSensorWithEqualVoltsIsAStep)
{
    Settings settings;
    settings.analog.ecmReferenceVoltage = 5.0f;
    settings.analog.custom[0].minVolt = 2.5f;
    settings.analog.custom[0].maxVolt = 2.5f;
    // With equal volts the line collapses to a step at 2.5 V: a reading exactly there still gives
    // the minimum, 0, and one count above jumps to the maximum, 150.
    const Converter converter(settings);
    EXPECT_EQ(converter.Convert(32736, conversion::kCustom4), 0.0f); // exactly 2.5 V
    EXPECT_EQ(converter.Convert(32737, conversion::kCustom4), 150.0f); // just above
    EXPECT_EQ(converter.Convert(0, conversion::kCustom4), 0.0f);
}

TEST(ConvertTest, AfrTablesStayOnTheLastPointAboveFiveVolts)
{
    Settings settings;
    // The top reference lets the highest readings go past five volts, beyond the end of sensor
    // type 7's table; 21.2 is what the past-the-table example expects there.
    settings.analog.ecmReferenceVoltage = kReferenceVoltageMax;
    settings.analog.sensorType[0] = 7;
    const Converter converter(settings);
    float previous = 0.0f;
    for (std::uint32_t raw = 60000; raw <= 65535; ++raw) {
        const float afr = converter.Convert(raw, conversion::kWidebandAfr);
        // The AFR may never fall back as the reading rises, so holding at the last point cannot
        // jump down.
        ASSERT_GE(afr, previous) << raw;
        ASSERT_LE(afr, 21.2f) << raw;
        previous = afr;
    }
}

} // namespace
} // namespace th
