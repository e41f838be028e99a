#pragma once

#include "frame/channel_catalogue.h"
#include "frame/frame_decoder.h"
#include "settings/settings.h"

#include <cstdint>

namespace th {

// What the VE analysis reads of one frame record, decoded as the tune window's readouts show
// it: the operating point, the mixture and the states that rule a record out.
struct VeSample {
    double seconds = 0.0; // frame time
    double rpm = 0.0;
    double map = 0.0; // kPa
    double throttle = 0.0; // V
    double coolant = 0.0; // degF
    double actualAfr = 0.0; // wideband
    double targetAfr = 0.0; // as the frame reports it
    double correction = 0.0; // closed-loop correction, % of fuel added
    bool powerEnrichment = false;
    bool fuelCut = false;
};

// Decodes records with the console's own frame decoder, so a value means here what it means on
// the screen. The settings (analog sensor types, MAF range) must outlive the reader.
class VeSampleReader {
public:
    explicit VeSampleReader(const Settings& settings);
    VeSampleReader(const VeSampleReader&) = delete;
    VeSampleReader& operator=(const VeSampleReader&) = delete;

    [[nodiscard]] VeSample read(const std::uint8_t* record);

private:
    ChannelCatalogue catalogue_;
    FrameDecoder decoder_;
};

} // namespace th
