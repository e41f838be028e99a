#pragma once

#include "base/modes.h"
#include "frame/channel_catalogue.h"
#include "frame/converter.h"
#include "frame/decoded_frame.h"
#include "frame/display_rules.h"
#include "frame/speed_detection.h"
#include "settings/settings.h"

#include <cstdint>

namespace th {

// Decodes the frame on display into live values, tune and debug values, status flags, the
// trouble-code mask, block-learn cells and the elapsed time. Holds the 16-bit speed detection
// state between frames. Reads the settings and the catalogue at every call; never allocates.
class FrameDecoder {
public:
    FrameDecoder(const Settings& settings, const ChannelCatalogue& catalogue);

    // frame: a prepared frame or frame record (at least 123 bytes). mode and timeOrigin decide
    // the elapsed time shown outside monitoring and recording.
    void DecodeFrame(const std::uint8_t* frame, OperatingMode mode, float timeOrigin);

    [[nodiscard]] const DecodedFrame& Decoded() const { return decoded_; }
    [[nodiscard]] const LiveValues& Live() const { return decoded_.live; }
    [[nodiscard]] const Converter& GetConverter() const { return converter_; }
    [[nodiscard]] const SpeedDetection& Speed() const { return speed_; }

    // A log was loaded: speed detection starts over.
    void ResetSpeedDetection() { speed_.Reset(); }

private:
    [[nodiscard]] float Convert(const std::uint8_t* frame, std::size_t byte, std::uint8_t id) const;
    [[nodiscard]] float Convert16(
        const std::uint8_t* frame, std::size_t high, std::uint8_t id) const;
    void DecodeTuneFields(const std::uint8_t* frame, const DisplayRules& rules);
    void DecodeElapsed(const std::uint8_t* frame, OperatingMode mode, float timeOrigin);
    void DecodeEngine(const std::uint8_t* frame);
    void DecodeAirFuel(const std::uint8_t* frame, const DisplayRules& rules);
    void DecodeAnalog(const std::uint8_t* frame);
    void DecodeDerived(const std::uint8_t* frame, const DisplayRules& rules);
    [[nodiscard]] float ConverterSlip(const std::uint8_t* frame, const DisplayRules& rules) const;
    void FeedTune(const std::uint8_t* frame);

    const Settings& settings_;
    const ChannelCatalogue& catalogue_;
    Converter converter_;
    SpeedDetection speed_;
    DecodedFrame decoded_;
};

} // namespace th
