/*
 * Checks FrameDecoder on hand-built frame records: how their bytes turn into engine speed, boost
 * and pressure, converter slip, status flags, trouble codes, tune values, elapsed time and analog
 * inputs. The DecodeTest fixture keeps one zeroed record with Settings and a ChannelCatalogue.
 * Each Decode call reapplies the analog setup from the current settings before decoding, so a test
 * may change settings between calls. Decoded returns the decoder's own frame, which the next
 * Decode overwrites, and the speed-detection test relies on state the decoder keeps across frames.
 */
#include "frame/analog_setup.h"
#include "frame/frame_decoder.h"
#include "frame/frame_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace th {
namespace {

using Frame = std::array<std::uint8_t, kFrameRecordSize>;

// Writes value big-endian, the high byte at high and the low byte after it; bits above 16 are
// dropped.
void Put16(Frame& frame, std::size_t high, std::uint32_t value)
{
    frame[high] = static_cast<std::uint8_t>(value >> 8);
    frame[high + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Settings, catalogue and decoder as the program holds them.
struct DecodeTest : ::testing::Test {
    Settings settings;
    ChannelCatalogue catalogue;
    FrameDecoder decoder{settings, catalogue};
    // Zero-filled, so each test sets only the bytes it checks.
    Frame frame{};

    const DecodedFrame& Decode(OperatingMode mode = OperatingMode::Monitoring, float origin = 0.0f)
    {
        // Reapplied on every call so that settings edited since the last call reach the catalogue.
        ApplyAnalogSetup(catalogue, settings);
        decoder.DecodeFrame(frame.data(), mode, origin);
        // A reference into the decoder, replaced by the next Decode call.
        return decoder.Decoded();
    }
    const LiveValues& Live() { return Decode().live; }
};

TEST_F(DecodeTest, EngineSpeedSwitchesToThePeriodAt252)
{
    struct Case {
        std::uint8_t byte34;
        std::uint32_t period;
        float rpm, cycleTime;
    };
    // Below 252 the byte is RPM in steps of 25 (251 gives 6275, 240 gives 6000); from 252 the
    // reference period gives it (156 gives 6301), and a period of 0 or 40000 gives 0. Cycle time
    // is 120000 divided by RPM in ms (6000 RPM gives 20), and 120 with the engine stopped.
    const Case cases[] = {{251, 156, 6275.0f, 120000.0f / 6275.0f}, {252, 156, 6301.0f, 19.044596f},
        {240, 100, 6000.0f, 20.0f}, {0, 156, 0.0f, 120.0f}, {255, 0, 0.0f, 120.0f},
        {255, 40000, 0.0f, 120.0f}};
    for (const Case& c : cases) {
        frame[frame_byte::kEngineSpeed] = c.byte34;
        Put16(frame, frame_byte::kReferencePeriod, c.period);
        const LiveValues& live = Live();
        // int{} makes the byte print as a number rather than a character.
        EXPECT_EQ(live.engineSpeed, c.rpm) << int{c.byte34};
        EXPECT_NEAR(live.engineCycleTime, c.cycleTime, 1e-4f) << int{c.byte34};
    }
}

TEST_F(DecodeTest, BoostUsesTheGaugeFactors)
{
    Put16(frame, frame_byte::kAnalog2, 34721); // 170.2 kPa on the 3 bar sensor
    EXPECT_NEAR(Live().manifoldPressure, 170.2f, 0.002f);
    // The expected values imply a default barometer of 101.3 kPa: 170.2 kPa is 68.9 above it, 10
    // Psi, and 50 kPa is 51.3 below it, shown in inches through the 0.29154518 factor.
    EXPECT_NEAR(Live().boost, 10.0f, 0.001f);
    Put16(frame, frame_byte::kAnalog2, 10200); // 50 kPa
    EXPECT_NEAR(Live().boost, -51.3f * 0.29154518f, 1e-4f);
    EXPECT_NEAR(Live().boost, -14.956f, 0.001f);
    settings.barometer = 50.0f;
    // A pressure equal to the barometer gives no boost at all.
    EXPECT_EQ(Live().boost, 0.0f);
}

TEST_F(DecodeTest, MapComesFromByte87WithTheIatSensorType)
{
    Put16(frame, frame_byte::kAnalog2, 20400);
    frame[frame_byte::kIntakeAir] = 100;
    EXPECT_EQ(Live().manifoldPressure, 100.0f);
    settings.analog.sensorType[1] = 4;
    // The IAT byte stays 100, yet setting sensorType[1] to 4 moves the pressure from 100 to
    // 125.502 kPa.
    EXPECT_NEAR(Live().manifoldPressure, 125.502f, 0.001f);
}

struct SlipCase {
    const char* what;
    std::uint8_t status84, speed, fraction;
    float low, mid, high;
    float slip;
};

TEST_F(DecodeTest, ConverterSlipByGear)
{
    // clang-format off
    const SlipCase cases[] = {
        {"fourth gear", 0x9F, 60, 60, 10, 20, 30, 5.0f},
        {"third gear", 0xDF, 60, 60, 10, 30, 99, 5.0f},
        {"no gear flag", 0xFF, 60, 60, 30, 99, 99, 5.0f},
        {"gear ratio 0", 0x9F, 60, 60, 30, 30, 0, 0.0f},
        {"standing still", 0x9F, 0, 0, 30, 30, 30, 0.0f},
    };
    // clang-format on
    frame[frame_byte::kEngineSpeed] = 252;
    Put16(frame, frame_byte::kReferencePeriod, 520); // 1890 RPM
    // 1890 RPM against 60 MPH and ratio 30 gives 1890 / 1800 - 1, or 5 %. Status 0x9F picks the
    // high ratio, 0xDF the mid one and 0xFF the low one; a ratio of 0 or a standing vehicle gives
    // 0 slip.
    for (const SlipCase& c : cases) {
        frame[frame_byte::kStatusB] = c.status84;
        frame[frame_byte::kVehicleSpeed] = c.speed;
        frame[frame_byte::kVehicleSpeedFraction] = c.fraction;
        settings.ratioLowGear = c.low;
        settings.ratioMidGear = c.mid;
        settings.ratioHighGear = c.high;
        const LiveValues& live = Live();
        // ASSERT stops the loop if speed decoding changed, since every slip case rests on 1890
        // RPM.
        ASSERT_EQ(live.engineSpeed, 1890.0f);
        EXPECT_NEAR(live.converterSlip, c.slip, 1e-4f) << c.what;
    }
}

TEST_F(DecodeTest, SixteenthDifferingFrameSwitchesSlipToSixteenBitSpeed)
{
    frame[frame_byte::kEngineSpeed] = 252;
    Put16(frame, frame_byte::kReferencePeriod, 520);
    frame[frame_byte::kStatusB] = 0x9F;
    settings.ratioHighGear = 30.0f;
    frame[frame_byte::kVehicleSpeed] = 60;
    frame[frame_byte::kVehicleSpeedFraction] = 60; // equal bytes never count
    for (int i = 0; i < 20; ++i) {
        Decode();
    }
    frame[frame_byte::kVehicleSpeedFraction] = 128;
    // The first fifteen frames whose fraction byte differs still use the 8-bit 60 MPH.
    for (int i = 0; i < 15; ++i) {
        EXPECT_NEAR(Live().converterSlip, 5.0f, 1e-4f) << i;
    }
    EXPECT_FALSE(decoder.Speed().SixteenBit());
    // The 16th frame sets the flag, and its own slip already uses 60.5 MPH.
    EXPECT_NEAR(Live().converterSlip, (1890.0f / (60.5f * 30.0f) - 1.0f) * 100.0f, 1e-3f);
    EXPECT_TRUE(decoder.Speed().SixteenBit());
    // ResetSpeedDetection clears both the flag and the counter, back to 8-bit speed.
    decoder.ResetSpeedDetection();
    EXPECT_FALSE(decoder.Speed().SixteenBit());
    EXPECT_EQ(decoder.Speed().Counter(), 0);
}

TEST_F(DecodeTest, StatusFlagsWithActiveLowGears)
{
    frame[frame_byte::kStatusB] = 0x9F;
    const StatusFlags flags = Decode().flags;
    // Status 0x9F sets these four flags and leaves A/C and closed loop clear.
    EXPECT_TRUE(flags.Is(StatusFlag::ParkNeutral));
    EXPECT_TRUE(flags.Is(StatusFlag::TccLocked));
    EXPECT_TRUE(flags.Is(StatusFlag::ThirdGear));
    EXPECT_TRUE(flags.Is(StatusFlag::FourthGear));
    EXPECT_FALSE(flags.Is(StatusFlag::AcRequest));
    EXPECT_FALSE(flags.Is(StatusFlag::ClosedLoop));

    frame[frame_byte::kStatusB] = 0x00; // all gear bits low: gears and A/C on
    frame[frame_byte::kStatusA] = 0x01;
    frame[frame_byte::kStatusC] = 0x10;
    frame[frame_byte::kStatusD] = 0x02;
    frame[frame_byte::kStatusE] = 0x22;
    frame[frame_byte::kStatusF] = 0x82;
    const StatusFlags all = Decode().flags;
    // Flags in kStatusFlagCount order; with these bytes set, only the first two stay off.
    EXPECT_EQ(all.on,
        (std::array<bool, kStatusFlagCount>{
            false, false, true, true, true, true, true, true, true, true, true, true}));
}

TEST_F(DecodeTest, TroubleCodesAndBlockLearnCells)
{
    frame[112] = 0x01; // code 108 is never reported
    EXPECT_EQ(Decode().dtcMask, 0u);
    frame[64] = 0x01;
    frame[62] = 0x80;
    // Together the two bytes give mask bits 0 and 23.
    EXPECT_EQ(Decode().dtcMask, 0x00800001u);
    for (std::size_t k = 0; k < 16; ++k) {
        frame[frame_byte::kBlockLearnCells + k] = static_cast<std::uint8_t>(120 + k);
    }
    frame[frame_byte::kActiveCell] = 7;
    const DecodedFrame& decoded = Decode();
    EXPECT_EQ(decoded.blockLearnCells[0], 120);
    EXPECT_EQ(decoded.blockLearnCells[15], 135);
    EXPECT_EQ(decoded.activeCell, 7);
    // The active cell comes through both as an index and as a live float.
    EXPECT_EQ(decoded.live.activeCell, 7.0f);
}

TEST_F(DecodeTest, ElapsedTimeOnlyOutsideMonitoringAndRecording)
{
    frame[5] = 0;
    frame[6] = 0;
    // Bytes 5 to 8 hold the logger's time in ms, big-endian: 12345 is 12.345 s.
    Put16(frame, 7, 12345);
    const DecodedFrame& review = Decode(OperatingMode::Review, 10.0f);
    EXPECT_NEAR(review.live.frameTime, 12.345f, 1e-6f);
    EXPECT_TRUE(review.elapsed.shown);
    // Elapsed time is frame time minus the origin: 12.345 - 10 gives "2.345 Sec" in Review, and an
    // origin equal to the frame time gives 0.000 in Idle.
    EXPECT_EQ(review.elapsed.Text(), "2.345 Sec");
    EXPECT_EQ(Decode(OperatingMode::Idle, 12.345f).elapsed.Text(), "0.000 Sec");
    EXPECT_FALSE(Decode(OperatingMode::Recording, 0.0f).elapsed.shown);
    EXPECT_FALSE(Decode(OperatingMode::Monitoring, 0.0f).elapsed.shown);
}

TEST_F(DecodeTest, FrameTimeRoundsAsAFloatCountTimesAThousandth)
{
    // Past 2^24 ms the count itself no longer fits a float: 505561015 becomes 505561024.
    const std::uint32_t ms = 505561015;
    Put16(frame, 5, ms >> 16);
    Put16(frame, 7, ms & 0xFFFF);
    // 505561024 times 0.001 is rounded to the nearest float, 505561.03125.
    EXPECT_EQ(Live().frameTime, 505561.03125f);
}

TEST_F(DecodeTest, TuneAndDebugValuesFollowTheVariant)
{
    frame[frame_byte::kCorrection] = 160; // +25 %
    frame[frame_byte::kEthanolVe] = 51; // 20 %
    Put16(frame, frame_byte::kVolumetricEfficiency, 40960); // 80 %
    frame[frame_byte::kIntegrator] = 192; // +50 %
    frame[frame_byte::kDensity] = 192; // +50 %
    frame[frame_byte::kOffset] = 100;
    frame[frame_byte::kTuneRow] = 3;
    frame[frame_byte::kTuneColumn] = 2;
    struct Case {
        int spoolcraft, range;
        float ve, afterstart, ethanol;
    };
    // VE is the 8-bit 20 % unless MAF range 3 selects the 16-bit 80 %; afterstart is 50 with
    // spoolcraft, else 20 at range 3, else 0; ethanol shows only at range 3 without spoolcraft.
    const Case cases[] = {{0, 0, 20.0f, 0.0f, 0.0f}, {1, 0, 20.0f, 50.0f, 0.0f},
        {0, 3, 80.0f, 20.0f, 20.0f}, {1, 3, 80.0f, 50.0f, 0.0f}};
    for (const Case& c : cases) {
        settings.debug.spoolcraft = c.spoolcraft;
        settings.analog.mafRangeIndex = c.range;
        const DecodedFrame& d = Decode();
        EXPECT_EQ(d.tune.correction, 25.0f);
        EXPECT_NEAR(d.tune.ve, c.ve, 1e-5f) << c.spoolcraft << c.range;
        EXPECT_NEAR(d.tune.afterstart, c.afterstart, 1e-5f) << c.spoolcraft << c.range;
        EXPECT_NEAR(d.tune.ethanol, c.ethanol, 1e-5f) << c.spoolcraft << c.range;
        EXPECT_EQ(d.tune.density, 50.0f);
        EXPECT_EQ(d.tune.ve16, 80.0f);
        // Row 3 and column 2 are scaled by 256 into the map index 768 and the marker positions 768
        // and 512.
        EXPECT_EQ(d.tune.mapIndex, 768.0f);
        EXPECT_NEAR(d.tune.offset, 3.051851f, 1e-6f);
        EXPECT_EQ(d.tuneFeed.markerColumn, 512);
        EXPECT_EQ(d.tuneFeed.markerRow, 768);
        EXPECT_EQ(d.tuneFeed.ve, d.tune.ve);
        EXPECT_EQ(d.tuneFeed.density, 50.0f);
    }
}

TEST_F(DecodeTest, TargetAfrIntakeAirInputsAndVolts)
{
    frame[frame_byte::kTargetAfrHigh] = 0;
    frame[frame_byte::kTargetAfrLow] = 111;
    frame[frame_byte::kTargetAfrAlt] = 147;
    frame[frame_byte::kIntakeAir] = 255;
    Put16(frame, frame_byte::kAnalog4, 65472);
    Put16(frame, frame_byte::kAnalog5, 32736);
    // Without range 3, target AFR and intake air come out as 14.76 and 299.975.
    EXPECT_NEAR(Live().targetAfr, 14.76f, 0.001f);
    EXPECT_NEAR(Live().intakeAir, 299.975f, 1e-4f);
    // Input 4 reports 5.0, while analogVolts holds 4.95 and 2.475 for the same two readings.
    EXPECT_EQ(Live().input4, 5.0f); // Volts: no reference scaling
    EXPECT_NEAR(Live().analogVolts[3], 4.95f, 1e-6f);
    EXPECT_NEAR(Live().analogVolts[4], 2.475f, 1e-6f);

    // Range 3 with wotSpark switches target AFR to 14.7 and intake air to 31, and sensor type 8 on
    // input 5 applies a custom line.
    settings.analog.mafRangeIndex = 3;
    settings.analog.wotSpark = true;
    settings.analog.sensorType[4] = 8;
    EXPECT_NEAR(Live().targetAfr, 14.7f, 1e-6f);
    EXPECT_EQ(Live().intakeAir, 31.0f);
    EXPECT_NEAR(Live().input5, 74.0625f, 0.001f); // custom line at 2.475 V
}

// Every float of a struct made only of floats.
template <typename T> bool AllFinite(const T& values)
{
    // Only the size is checked; T must hold floats and nothing else for the copy to read them back
    // as floats.
    static_assert(sizeof(T) % sizeof(float) == 0);
    std::array<float, sizeof(T) / sizeof(float)> floats{};
    std::memcpy(floats.data(), &values, sizeof(T));
    for (float f : floats) {
        if (!std::isfinite(f)) {
            return false;
        }
    }
    return true;
}

TEST_F(DecodeTest, AnyFrameDecodesToFiniteValues)
{
    // A fixed seed keeps the 6000 random frames the same on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    settings.ratioLowGear = 2.5f;
    // A tiny and a negative gear ratio, sensor types 0 to 11 and MAF ranges 0 to 4 drive the
    // decoder through odd settings.
    settings.ratioMidGear = 1e-30f;
    settings.ratioHighGear = -3.0f;
    for (int variant = 0; variant < 12; ++variant) {
        settings.analog.sensorType = {variant, variant, variant, variant, variant};
        settings.analog.mafRangeIndex = variant % 5;
        settings.analog.wotSpark = variant % 2 == 1;
        settings.debug.spoolcraft = variant % 3;
        settings.analog.ecmReferenceVoltage = variant % 2 == 0 ? 4.76f : 5.24f;
        for (int i = 0; i < 500; ++i) {
            for (std::uint8_t& b : frame) {
                b = static_cast<std::uint8_t>(byte(random));
            }
            const DecodedFrame& d = Decode(OperatingMode::Review, 1.0f);
            // ASSERT stops at the first frame with a non-finite value, naming the variant and the
            // frame.
            ASSERT_TRUE(AllFinite(d.live)) << variant << " frame " << i;
            ASSERT_TRUE(AllFinite(d.tune)) << variant << " frame " << i;
        }
    }
}

} // namespace
} // namespace th
