/*
 * Derives the logger-facing analog values from the analog settings. The reference voltage is
 * limited and then turned into a scale factor and a byte. Each of the five inputs gets an offset
 * byte and a smoothing code. The helpers keep no state, and DeriveAnalog gathers their results
 * into one struct.
 */
#include "frame/analog_derived.h"

#include "frame/float_ops.h"

namespace th {

float ReferenceScale(float referenceVoltage)
{
    return MulF(ClampReferenceVoltage(referenceVoltage), 0.2);
}

std::uint8_t AnalogReferenceByte(float referenceVoltage)
{
    const float volts = ClampReferenceVoltage(referenceVoltage);
    const float value = AddF(MulF(SubF(volts, 5.0), 510.0), 128.0);
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

std::uint8_t AnalogOffsetByte(float offsetVolts)
{
    // Written as a negated range test so NaN also fails it and falls back to 0, which gives the
    // centre byte 128.
    if (!(offsetVolts >= -kOffsetVoltsLimit && offsetVolts <= kOffsetVoltsLimit)) {
        offsetVolts = 0.0f;
    }
    // 0.25 V gives 63.5 + 128 = 191.5, truncated to 191.
    const float value = AddF(MulF(offsetVolts, 254.0), 128.0);
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

int MafScaleTop(int mafRangeIndex)
{
    switch (mafRangeIndex) {
    case 1:
        return 512;
    case 2:
    case 3:
        return 768;
    default:
        return 256;
    }
}

std::uint8_t AnalogSmoothingCode(int smoothing)
{
    switch (smoothing) {
    case 1:
        return 100;
    case 2:
        return 50;
    case 3:
        return 25;
    default:
        return 0;
    }
}

AnalogDerived DeriveAnalog(const AnalogConfig& config)
{
    AnalogDerived derived;
    derived.referenceVoltage = ClampReferenceVoltage(config.ecmReferenceVoltage);
    derived.referenceScale = ReferenceScale(derived.referenceVoltage);
    derived.referenceByte = AnalogReferenceByte(derived.referenceVoltage);
    // Walks the five per-input slots; config.offsetVolts and config.smoothing are read at the same
    // index, so both must hold at least five entries.
    for (std::size_t k = 0; k < derived.offsetBytes.size(); ++k) {
        derived.offsetBytes[k] = AnalogOffsetByte(config.offsetVolts[k]);
        derived.smoothingCodes[k] = AnalogSmoothingCode(config.smoothing[k]);
    }
    derived.mafScaleTop = MafScaleTop(config.mafRangeIndex);
    return derived;
}

} // namespace th
