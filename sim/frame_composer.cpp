/*
 * Turns one EngineState into the byte frame the logger sends, 123 or 180 bytes long depending on
 * the frame type. composeFrame zero-fills the frame and runs the writers in turn, each scaling
 * values into raw counts at fixed offsets. put8 and put16 clamp to their range, so out-of-range
 * values saturate instead of wrapping. putDutyRatio must run last because it reads back the pulse
 * width and reference period already written at offsets 50 and 56. The highest offset written is
 * 122, so both lengths hold every field.
 */
#include "sim/frame_composer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace th {

namespace {

// Temperature tables of the console, 17 points, one every 16 raw counts.
constexpr std::array<double, 17> kCoolantTable{-40, -18.4, 3.2, 24.8, 46.4, 68, 89.6, 112.2, 132.8,
    154.4, 176, 197.6, 219.2, 240.8, 262.4, 284, 305.6};
constexpr std::array<double, 17> kAirTable{-146.2, -13, 10.4, 26.6, 39.2, 51.8, 62.6, 71.6, 80.6,
    91.4, 102.2, 114.8, 129.2, 149, 172.4, 215.6, 305.6};
// Fixed block-learn values, one per cell of the 4 by 4 grid that blockLearnCell indexes. The whole
// table is copied into offsets 65 to 80.
constexpr std::array<std::uint8_t, 16> kBlockLearn{
    126, 128, 131, 129, 125, 127, 130, 132, 128, 126, 129, 131, 127, 128, 130, 129};

constexpr double kCountsPerVolt = 13094.4; // a reading of 65472 is 5 V
constexpr double kWidebandPerCount = 0.00022971651947772113 * 0.99;
constexpr double kEgtPerCount = 0.027889335118250778;
constexpr double kReferenceCounts = 982964;

void put8(std::vector<std::uint8_t>& f, std::size_t at, double value)
{
    f[at] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

// Big-endian: the high byte goes at 'at' and the low byte follows.
void put16(std::vector<std::uint8_t>& f, std::size_t at, double value)
{
    const auto v = static_cast<std::uint16_t>(std::clamp(value, 0.0, 65535.0));
    f[at] = static_cast<std::uint8_t>(v >> 8);
    f[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// The raw position in a 16-step table that reads back as the value.
double tablePosition(const std::array<double, 17>& table, double value)
{
    // Finds the first interval whose upper point exceeds the value and interpolates within it. For
    // example, coolant at 192 °F lies between 176 (point 10) and 197.6, giving 160 + 16 × 16 /
    // 21.6 ≈ 171.9. Values below the first point give 0, and values at or above the last point
    // give 255.
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        if (value < table[i + 1])
            return 16.0 * static_cast<double>(i)
                + 16.0 * std::max(0.0, value - table[i]) / (table[i + 1] - table[i]);
    }
    return 255;
}

void putTime(std::vector<std::uint8_t>& f, std::uint32_t timeMs, std::uint8_t counter)
{
    // Byte 0 is 'K', byte 4 is the counter and bytes 5 to 8 hold the time, high byte first. Bytes
    // 1 to 3 stay zero.
    f[0] = 'K';
    f[4] = counter;
    for (int i = 0; i < 4; ++i)
        f[5 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(timeMs >> (24 - 8 * i));
}

void putAnalog(std::vector<std::uint8_t>& f, const EngineState& e)
{
    put16(f, 10, (e.widebandAfr - 7.35) / kWidebandPerCount);
    put16(f, 12, e.mapKpa * 204);
    put16(f, 14, (e.egtF - 32) / kEgtPerCount);
    // A throttle range of 0 to 5 V is stored as 2.5 to 3.0 V worth of counts. For example, 0.45 V
    // becomes 2.545 V, which is about 33325 counts.
    put16(f, 16, (2.5 + 0.5 * e.tpsVolts / 5) * kCountsPerVolt);
    put16(f, 18, (1.0 + e.batteryVolts / 100) * kCountsPerVolt);
}

void putEngine(std::vector<std::uint8_t>& f, const EngineState& e)
{
    // The period shrinks as RPM rises. The max with 1 keeps the division defined at zero RPM.
    const double referencePeriod = kReferenceCounts / std::max(e.rpm, 1.0);
    const double pulseWidth = e.injectorMs / 0.01526;
    put8(f, 20, 128 + (90 - e.iatF) * 0.3);
    put8(f, 21, e.rpm / 6400 * 255);
    put16(f, 22, e.vePercent * 512);
    put16(f, 26, pulseWidth * 0.9);
    put16(f, 30, e.mafGps * 256);
    put8(f, 32, 33);
    put8(f, 33, (e.mapKpa - 20) / 240 * 255);
    put8(f, 34, e.rpm / 25);
    put8(f, 35, e.mph);
    put8(f, 36, e.tpsVolts * 51);
    put8(f, 37, tablePosition(kCoolantTable, e.coolantF));
    put8(f, 38, e.mapKpa * 0.8);
    put8(f, 39, (e.mph - std::floor(e.mph)) * 256);
    put8(f, 40, e.batteryVolts * 10);
    put8(f, 41, e.o2Volts / 0.003918);
    put8(f, 47, e.knockDeg * 5.666);
    put16(f, 50, pulseWidth);
    put8(f, 52, e.closedLoop ? 128 + 6 * (e.o2Volts - 0.45) : 128);
    // The target is split, with the high byte at 53 and the low byte at 97. At 14.7 AFR it is
    // about 111.46, stored as 0 and 111.
    const double target = 1638.4 / e.targetAfr;
    f[53] = static_cast<std::uint8_t>(static_cast<int>(target) >> 8);
    f[97] = static_cast<std::uint8_t>(static_cast<int>(target) & 0xFF);
    put16(f, 54, e.mafGps * 256);
    put16(f, 56, referencePeriod);
    put8(f, 61, e.wastegatePercent * 2.55);
    put16(f, 92, e.sparkDeg * 2.8333);
}

int blockLearnCell(const EngineState& e)
{
    // Maps RPM and MAP onto a 4 by 4 grid, with each band capped at 3. For example, 6350 RPM at
    // 204.7 kPa gives 3 × 4 + 3 = 15, and 800 RPM at 33 kPa gives 0.
    const int rpmBand = std::min(3, static_cast<int>(e.rpm / 1500));
    const int loadBand = std::min(3, static_cast<int>(e.mapKpa / 40));
    return rpmBand * 4 + loadBand;
}

void putLearning(std::vector<std::uint8_t>& f, const EngineState& e)
{
    const int cell = blockLearnCell(e);
    std::copy(kBlockLearn.begin(), kBlockLearn.end(), f.begin() + 65);
    f[48] = static_cast<std::uint8_t>(cell);
    f[49] = kBlockLearn[static_cast<std::size_t>(cell)];
    // A correctionByte set in the state overrides the value derived from the oxygen sensor.
    if (e.correctionByte >= 0)
        put8(f, 117, e.correctionByte);
    else
        put8(f, 117, e.closedLoop ? 128 + 4 * (e.o2Volts - 0.45) : 128);
}

std::uint8_t gearBits(const EngineState& e)
{
    std::uint8_t bits = 0x80 | 0x40 | 0x20; // active-low gears, no A/C request
    // Park or neutral sets bit 0. Third gear clears bit 5 and fourth clears bit 6, since those
    // bits are active-low.
    if (e.gear == 0)
        bits |= 0x01;
    if (e.tccLocked)
        bits |= 0x04;
    if (e.gear == 3)
        bits &= static_cast<std::uint8_t>(~0x20);
    if (e.gear == 4)
        bits &= static_cast<std::uint8_t>(~0x40);
    return bits;
}

void putStatus(std::vector<std::uint8_t>& f, const EngineState& e, bool code)
{
    // A shown trouble code sets bit 0 at offsets 60 and 64 together.
    f[60] = code ? 0x01 : 0x00;
    f[64] = code ? 0x01 : 0x00;
    f[84] = gearBits(e);
    f[85] = e.leanCruise ? 0x10 : 0x00;
    f[86] = e.fanOn ? 0x02 : 0x00;
    f[102] = static_cast<std::uint8_t>((e.dfco ? 0x02 : 0) | (e.powerEnrichment ? 0x20 : 0));
    // Closed loop always sets 0x80, and adds 0x02 only outside lean cruise.
    f[103] = static_cast<std::uint8_t>(e.closedLoop ? (e.leanCruise ? 0x80 : 0x82) : 0);
}

void putMisc(std::vector<std::uint8_t>& f, const EngineState& e)
{
    put8(f, 87, tablePosition(kAirTable, e.iatF));
    put8(f, 88, e.phase == DrivePhase::Idle ? 40 : 20);
    put8(f, 89, 800 / 12.5);
    put8(f, 90, e.closedLoop ? 20 + e.o2Volts * 10 : 0);
    put8(f, 91, e.knockDeg > 0 ? 1 + e.knockDeg * 4 : 0);
    f[108] = 0x4C;
    f[109] = 0xD5;
    put8(f, 118, e.vePercent * 2.55);
    put8(f, 119, e.mapKpa);
    put8(f, 120, e.targetAfr * 10);
    put8(f, 122, e.widebandAfr * 10);
}

// Pulse width against the reference period, as the console works it out.
void putDutyRatio(std::vector<std::uint8_t>& f)
{
    // Reads back the big-endian values that putEngine wrote, so the clamped values are used. The
    // result is p × 4096 / t, capped at 65535, and a t of zero also gives 65535.
    const std::uint32_t p = f[50] * 256u + f[51];
    const std::uint32_t t = f[56] * 256u + f[57];
    const std::uint32_t r = t > 0 ? std::min<std::uint32_t>(p * 4096u / t, 65535u) : 65535u;
    f[110] = static_cast<std::uint8_t>(r >> 8);
    f[111] = static_cast<std::uint8_t>(r & 0xFF);
}

} // namespace

std::size_t frameLengthFor(std::uint8_t frameType)
{
    // Any type other than 'P' gets the long length.
    return frameType == 'P' ? kShortFrameLength : kLongFrameLength;
}

std::vector<std::uint8_t> composeFrame(const EngineState& state, std::uint32_t timeMs,
    std::uint8_t counter, std::uint8_t frameType, bool showTroubleCode)
{
    std::vector<std::uint8_t> f(frameLengthFor(frameType), 0);
    putTime(f, timeMs, counter);
    putAnalog(f, state);
    putEngine(f, state);
    putLearning(f, state);
    // The code bit is set only when the state has a code and the caller has not suppressed it.
    putStatus(f, state, state.troubleCode && showTroubleCode);
    putMisc(f, state);
    putDutyRatio(f);
    return f;
}

} // namespace th
