/*
 * Names the frame byte offsets, frame lengths and the big-endian readers that the decoder and
 * frame preparation share. Every offset must lie inside the buffer given to a reader.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace th {

// Byte offsets of the live data frame fields the console interprets. Multi-byte fields are
// big-endian; a 16-bit field is named by its high byte.
namespace frame_byte {
constexpr std::size_t kCleared = 0;
// Read with ReadU32 from bytes 5 to 8.
constexpr std::size_t kFrameTime = 5; // 32-bit, milliseconds
// Input k is at 10 + 2k: k = 2 gives 14, which is kAnalog3.
constexpr std::size_t kAnalog1 = 10; // analog input k (k = 0..4) at 10 + 2k
constexpr std::size_t kAnalog2 = 12;
constexpr std::size_t kAnalog3 = 14;
constexpr std::size_t kAnalog4 = 16;
constexpr std::size_t kAnalog5 = 18;
constexpr std::size_t kDensity = 20;
constexpr std::size_t kTuneColumn = 21;
constexpr std::size_t kVolumetricEfficiency = 22; // 16-bit
constexpr std::size_t kBasePulseWidth = 26; // 16-bit
constexpr std::size_t kSyntheticAirflow = 30; // 16-bit
constexpr std::size_t kOffset = 32;
constexpr std::size_t kTuneRow = 33;
constexpr std::size_t kEngineSpeed = 34;
constexpr std::size_t kVehicleSpeed = 35;
constexpr std::size_t kThrottle = 36;
constexpr std::size_t kCoolant = 37;
constexpr std::size_t kEngineLoad = 38;
constexpr std::size_t kVehicleSpeedFraction = 39;
constexpr std::size_t kBattery = 40;
constexpr std::size_t kOxygen = 41;
constexpr std::size_t kAltCounter = 44;
constexpr std::size_t kKnockRetard = 47;
constexpr std::size_t kActiveCell = 48;
// The single average byte, apart from the 16 cells at kBlockLearnCells.
constexpr std::size_t kBlockLearn = 49;
constexpr std::size_t kPulseWidth = 50; // 16-bit
constexpr std::size_t kIntegrator = 52;
constexpr std::size_t kTargetAfrHigh = 53;
// Low byte of the target AFR, far from its high byte at 53.
constexpr std::size_t kTargetAfrLow = 97;
// For MAF range 3, PrepareFrame copies bytes 30-31 over this field.
constexpr std::size_t kMassAirflow = 54; // 16-bit
constexpr std::size_t kReferencePeriod = 56; // 16-bit
constexpr std::size_t kStatusA = 60;
constexpr std::size_t kWastegate = 61;
constexpr std::size_t kBlockLearnCells = 65; // 16 cells
constexpr std::size_t kStatusB = 84;
constexpr std::size_t kStatusC = 85;
constexpr std::size_t kStatusD = 86;
constexpr std::size_t kIntakeAir = 87;
constexpr std::size_t kIdleAir = 88;
constexpr std::size_t kProgrammedIdle = 89;
constexpr std::size_t kCrossCounts = 90;
constexpr std::size_t kKnockCounts = 91;
constexpr std::size_t kSparkAdvance = 92; // 16-bit
constexpr std::size_t kStatusE = 102;
constexpr std::size_t kStatusF = 103;
constexpr std::size_t kModeWord1 = 108;
constexpr std::size_t kStackTop = 109;
// Written by ComputeDutyRatio, not taken from the received frame.
constexpr std::size_t kDutyRatio = 110; // 16-bit
constexpr std::size_t kCorrection = 117;
constexpr std::size_t kEthanolVe = 118;
constexpr std::size_t kTuneMap = 119;
constexpr std::size_t kTargetAfrAlt = 120;
// The last byte of a 123-byte 'P' frame.
constexpr std::size_t kEcmAfr = 122;
} // namespace frame_byte

// PrepareFrame leaves buffers shorter than this untouched.
constexpr int kFrameLengthP = 123;
constexpr int kFrameLengthG = 180;
constexpr int kFrameRecordSize = 128;
constexpr int kBlockLearnCellCount = 16;

[[nodiscard]] inline std::uint32_t ReadU16(const std::uint8_t* frame, std::size_t high)
{
    // Reads bytes high and high + 1, so both must be in the buffer; 0x12 and 0x34 give 0x1234
    // (4660).
    return std::uint32_t{frame[high]} << 8 | frame[high + 1];
}

[[nodiscard]] inline std::uint32_t ReadU32(const std::uint8_t* frame, std::size_t first)
{
    // Bytes 0x00, 0x01, 0x00, 0x00 give 65536.
    return std::uint32_t{frame[first]} << 24 | std::uint32_t{frame[first + 1]} << 16
        | std::uint32_t{frame[first + 2]} << 8 | frame[first + 3];
}

} // namespace th
