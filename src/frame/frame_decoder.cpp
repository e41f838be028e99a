/*
 * Turns one raw frame into every value the displays and the tune window read, all held in
 * decoded_. DecodeFrame rebuilds the DisplayRules from the settings, stores the status flags,
 * trouble-code mask and block-learn cells, then runs the decode steps in a fixed order. Later
 * steps read what earlier ones wrote: DecodeDerived needs the engine and vehicle speeds from
 * DecodeEngine, ConverterSlip needs the gear flags, and FeedTune copies values from every earlier
 * step. Values are converted through converter_ by conversion id, and speed_ keeps its 16-bit
 * speed detection from one frame to the next.
 */
#include "frame/frame_decoder.h"

#include "base/number_format.h"
#include "codes/dtc_mask.h"
#include "frame/conversion_id.h"
#include "frame/float_ops.h"
#include "frame/frame_layout.h"
#include "frame/frame_time.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace th {
namespace {

constexpr std::string_view kSecondsSuffix = " Sec";

float Byte(const std::uint8_t* frame, std::size_t offset)
{
    return static_cast<float>(frame[offset]);
}

// The gauge's boost uses 1/6.89 and 1/3.43; the boost channel's psi factor differs slightly.
float GaugeBoost(float manifoldPressure, float barometer)
{
    // Above the barometer the difference is psi, below it inHg: manifold 150 kPa at a 100 kPa
    // barometer gives 50 x 0.145 = about 7.26, and 66 kPa gives -34 x 0.2915 = about -9.91.
    const float b = SubF(manifoldPressure, barometer);
    return b >= 0.0f ? MulF(b, 0.14513788098693759744) : MulF(b, 0.29154518950437316425);
}

} // namespace

// Only references to the settings and catalogue are stored, so both must outlive the decoder;
// converter_ is built after them because it is declared after them.
FrameDecoder::FrameDecoder(const Settings& settings, const ChannelCatalogue& catalogue)
    : settings_(settings)
    , catalogue_(catalogue)
    , converter_(settings)
{
}

float FrameDecoder::Convert(const std::uint8_t* frame, std::size_t byte, std::uint8_t id) const
{
    return converter_.Convert(frame[byte], id);
}

// Combines the bytes at high and high + 1 big-endian before converting, e.g. 0x12 and 0x34 become
// 4660.
float FrameDecoder::Convert16(const std::uint8_t* frame, std::size_t high, std::uint8_t id) const
{
    return converter_.Convert(ReadU16(frame, high), id);
}

void FrameDecoder::DecodeFrame(const std::uint8_t* frame, OperatingMode mode, float timeOrigin)
{
    // Rebuilt on every frame, so a settings change takes effect on the next decoded frame.
    const DisplayRules rules = RulesFromSettings(settings_);
    // Flags are stored before any decode step because ConverterSlip picks the gear ratio from
    // them.
    decoded_.flags = StatusFlagsFromFrame(frame);
    decoded_.dtcMask = DtcMaskFromFrame(frame);
    std::copy_n(frame + frame_byte::kBlockLearnCells, kBlockLearnCellCount,
        decoded_.blockLearnCells.begin());
    decoded_.activeCell = frame[frame_byte::kActiveCell];
    DecodeTuneFields(frame, rules);
    DecodeElapsed(frame, mode, timeOrigin);
    // DecodeEngine must run before DecodeDerived, which divides by the engine speed and tests the
    // vehicle speed written here.
    DecodeEngine(frame);
    DecodeAirFuel(frame, rules);
    DecodeAnalog(frame);
    DecodeDerived(frame, rules);
    // Last, because it only copies tune and live values that the steps above have just written.
    FeedTune(frame);
}

void FrameDecoder::DecodeTuneFields(const std::uint8_t* frame, const DisplayRules& rules)
{
    using namespace frame_byte;
    TuneDebugValues& t = decoded_.tune;
    // Byte scaled to 0..100: 255 gives 100, 128 gives about 50.2.
    const float ethanolVe = DivF(MulF(Byte(frame, kEthanolVe), 100.0), 255.0);
    // Bytes 22-23 over 512: 0x8000 (32768) gives 64.
    const float ve16 = DivF(static_cast<float>(ReadU16(frame, kVolumetricEfficiency)), 512.0);
    // Byte 128 gives 0, 0 gives -100 and 255 gives about 99.2.
    t.correction = SubF(MulF(Byte(frame, kCorrection), 0.78125), 100.0);
    t.ve = rules.mafRange3 ? ve16 : ethanolVe;
    // With spoolcraft the integrator byte takes the correction's scale; otherwise range 3 reuses
    // the ethanol VE and every other range shows 0.
    if (rules.spoolcraft) {
        t.afterstart = SubF(MulF(Byte(frame, kIntegrator), 0.78125), 100.0);
    } else {
        t.afterstart = rules.mafRange3 ? ethanolVe : 0.0f;
    }
    // Set only when the rules label this field "Ethanol", i.e. not spoolcraft and MAF range 3.
    t.ethanol = rules.afterstartIsEthanol ? ethanolVe : 0.0f;
    // Centred on byte 128: 128 gives 0, 192 gives 50, 0 gives -100.
    t.density = MulF(SubF(DivF(Byte(frame, kDensity), 128.0), 1.0), 100.0);
    t.ve16 = ve16;
    t.synthAirflow = DivF(static_cast<float>(ReadU16(frame, kSyntheticAirflow)), 256.0);
    // Same value the tune window gets as markerRow, e.g. row byte 3 gives 768.
    t.mapIndex = static_cast<float>(frame[kTuneRow] * 256);
    t.rpmIndex = static_cast<float>(ReadU16(frame, kBasePulseWidth));
    // Byte 255 gives about 7.782.
    t.offset = MulF(Byte(frame, kOffset), 0.03051850947599719);
    t.stackTop = Byte(frame, kStackTop);
    t.modeWord1 = Byte(frame, kModeWord1);
}

void FrameDecoder::DecodeElapsed(const std::uint8_t* frame, OperatingMode mode, float timeOrigin)
{
    // The frame time is stored in every mode; only the text depends on the mode.
    decoded_.live.frameTime = FrameTimeSeconds(frame);
    ElapsedTime& elapsed = decoded_.elapsed;
    elapsed.shown = !IsPolling(mode);
    // While polling, the earlier seconds and text stay in the struct but shown is false.
    if (!elapsed.shown) {
        return;
    }
    elapsed.seconds = SubF(decoded_.live.frameTime, timeOrigin);
    const std::span<char> out(elapsed.chars);
    // The formatter gets a buffer four characters short, so the " Sec" suffix always fits after
    // the number.
    std::size_t n = FormatFixed(elapsed.seconds, 3, out.first(out.size() - kSecondsSuffix.size()));
    n += kSecondsSuffix.copy(out.data() + n, kSecondsSuffix.size());
    elapsed.length = n;
}

void FrameDecoder::DecodeEngine(const std::uint8_t* frame)
{
    using namespace frame_byte;
    LiveValues& v = decoded_.live;
    // Bytes 252 to 255 switch to the 16-bit reference period at bytes 56-57 instead of the single
    // speed byte.
    v.engineSpeed = frame[kEngineSpeed] < 252
        ? Convert(frame, kEngineSpeed, conversion::kEngineSpeedByte)
        : Convert16(frame, kReferencePeriod, conversion::kEngineSpeedPeriod);
    v.vehicleSpeed = Convert(frame, kVehicleSpeed, conversion::kVehicleSpeed);
    v.throttle = Convert(frame, kThrottle, conversion::kThrottle);
    v.coolant = Convert(frame, kCoolant, conversion::kCoolant);
    v.engineLoad = Byte(frame, kEngineLoad);
    v.battery = Convert(frame, kBattery, conversion::kTenths);
    v.oxygen = Convert(frame, kOxygen, conversion::kOxygenVolts);
    v.knockRetard = Convert(frame, kKnockRetard, conversion::kKnockRetard);
    v.blockLearn = Byte(frame, kBlockLearn);
    v.integrator = Byte(frame, kIntegrator);
    v.activeCell = Byte(frame, kActiveCell);
    v.injectorPulseWidth = Convert16(frame, kPulseWidth, conversion::kPulseWidth);
    v.injectorDuty = Convert16(frame, kDutyRatio, conversion::kInjectorDuty);
    v.sparkAdvance = Convert16(frame, kSparkAdvance, conversion::kSparkAdvance);
    v.knockCounts = Byte(frame, kKnockCounts);
    v.crossCounts = Byte(frame, kCrossCounts);
    v.altCounter = Byte(frame, kAltCounter);
}

void FrameDecoder::DecodeAirFuel(const std::uint8_t* frame, const DisplayRules& rules)
{
    using namespace frame_byte;
    LiveValues& v = decoded_.live;
    v.ecmAfr = Convert(frame, kEcmAfr, conversion::kTenths);
    if (rules.mafRange3) {
        // Range 3 reads byte 120 in tenths, e.g. 147 gives 14.7.
        v.targetAfr = MulF(Byte(frame, kTargetAfrAlt), 0.1);
    } else {
        // High and low bytes sit at 53 and 97, not side by side, so ReadU16 cannot assemble them.
        const std::uint32_t raw = std::uint32_t{frame[kTargetAfrHigh]} << 8 | frame[kTargetAfrLow];
        v.targetAfr = converter_.Convert(raw, conversion::kTargetAfr);
    }
    v.idleAir = Byte(frame, kIdleAir);
    v.programmedIdle = Convert(frame, kProgrammedIdle, conversion::kIdleSpeed);
    v.wastegate = Convert(frame, kWastegate, conversion::kPercentOfByte);
    // Byte 87 is read as commanded WOT spark when that setting is on, otherwise as intake air.
    v.intakeAir = Convert(
        frame, kIntakeAir, rules.wotSpark ? conversion::kWotSpark : conversion::kIntakeAir);
}

void FrameDecoder::DecodeAnalog(const std::uint8_t* frame)
{
    using namespace frame_byte;
    LiveValues& v = decoded_.live;
    // The "Use IAT data" MAP sensor reaches the console through byte 87.
    v.manifoldPressure = settings_.analog.sensorType[1] == 4
        ? Convert(frame, kIntakeAir, conversion::kManifoldPressure)
        : Convert16(frame, kAnalog2, conversion::kManifoldPressure);
    v.boost = GaugeBoost(v.manifoldPressure, settings_.barometer);
    v.widebandAfr = Convert16(frame, kAnalog1, conversion::kWidebandAfr);
    v.exhaustTemp = Convert16(frame, kAnalog3, conversion::kExhaustTemp);
    v.massAirflow = Convert16(frame, kMassAirflow, conversion::kMassAirflow);
    v.input4 = ChannelValue(catalogue_, converter_, channel::kInput4, frame);
    v.input5 = ChannelValue(catalogue_, converter_, channel::kInput5, frame);
    // Every analog voltage is multiplied by the converter's reference scale; the loop reads inputs
    // at bytes 10, 12, 14, 16 and 18.
    const float scale = converter_.ReferenceScale();
    for (std::size_t k = 0; k < v.analogVolts.size(); ++k) {
        const float volts = Convert16(frame, kAnalog1 + 2 * k, conversion::kInputVolts);
        v.analogVolts[k] = MulF(volts, scale);
    }
}

void FrameDecoder::DecodeDerived(const std::uint8_t* frame, const DisplayRules& rules)
{
    LiveValues& v = decoded_.live;
    // Called on every frame so the detection state in speed_ follows the frame sequence.
    speed_.Observe(frame[frame_byte::kVehicleSpeed], frame[frame_byte::kVehicleSpeedFraction]);
    // Cycle time in ms is 120000 / RPM, e.g. 3000 RPM gives 40; 0 RPM gives 120 instead of
    // dividing by zero.
    v.engineCycleTime = v.engineSpeed == 0.0f
        ? 120.0f
        : static_cast<float>(120000.0 / static_cast<double>(v.engineSpeed));
    v.converterSlip = ConverterSlip(frame, rules);
}

// Gear flags come from this frame, so a reviewed frame never borrows the gear of the frame
// shown before it.
float FrameDecoder::ConverterSlip(const std::uint8_t* frame, const DisplayRules& rules) const
{
    const LiveValues& v = decoded_.live;
    // A stopped vehicle has no slip.
    if (v.vehicleSpeed == 0.0f) {
        return 0.0f;
    }
    const StatusFlags& flags = decoded_.flags;
    // Fourth gear uses the high ratio, third the mid ratio, and any other flags the low ratio.
    const float ratio = flags.Is(StatusFlag::FourthGear) ? settings_.ratioHighGear
        : flags.Is(StatusFlag::ThirdGear)                ? settings_.ratioMidGear
                                                         : settings_.ratioLowGear;
    // An unset ratio of 0 gives no slip rather than a division by zero further down.
    if (ratio == 0.0f) {
        return 0.0f;
    }
    const std::uint32_t speedByte = frame[frame_byte::kVehicleSpeed];
    // The fractional speed is used only when detection reports 16-bit speed and the rules show
    // slip: byte 60 with fraction 128 gives 60.5.
    const float speed = speed_.SixteenBit() && rules.slipShown
        ? DivF(
            static_cast<float>(speedByte * 256u + frame[frame_byte::kVehicleSpeedFraction]), 256.0)
        : static_cast<float>(speedByte);
    const float wheelRpm = MulF(speed, ratio);
    if (wheelRpm == 0.0f) {
        return 0.0f;
    }
    // Engine 2200 RPM at speed 50 with ratio 40 gives wheel 2000 and slip (2200 / 2000 - 1) x 100
    // = 10.
    const float slip = MulF(SubF(DivF(v.engineSpeed, wheelRpm), 1.0), 100.0);
    // Any non-finite result is reported as 0.
    return std::isfinite(slip) ? slip : 0.0f;
}

void FrameDecoder::FeedTune(const std::uint8_t* frame)
{
    const LiveValues& v = decoded_.live;
    const TuneDebugValues& t = decoded_.tune;
    TuneFeed& feed = decoded_.tuneFeed;
    feed.correction = t.correction;
    feed.density = t.density;
    feed.manifoldPressure = v.manifoldPressure;
    feed.targetAfr = v.targetAfr;
    feed.widebandAfr = v.widebandAfr;
    feed.ve = t.ve;
    feed.engineSpeed = v.engineSpeed;
    feed.throttle = v.throttle;
    // Column and row bytes are scaled by 256, e.g. byte 3 gives 768.
    feed.markerColumn = frame[frame_byte::kTuneColumn] * 256;
    feed.markerRow = frame[frame_byte::kTuneRow] * 256;
    feed.offset = t.offset;
}

} // namespace th
