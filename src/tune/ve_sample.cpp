#include "tune/ve_sample.h"

#include "frame/frame_layout.h"

namespace th {

VeSampleReader::VeSampleReader(const Settings& settings)
    : decoder_(settings, catalogue_)
{
}

VeSample VeSampleReader::read(const std::uint8_t* record)
{
    // As while monitoring: no elapsed-time text is formatted for a reviewed frame.
    decoder_.DecodeFrame(record, OperatingMode::Monitoring, 0.0f);
    const DecodedFrame& d = decoder_.Decoded();
    VeSample s;
    // From the milliseconds, which a float in seconds would blur after a few hours.
    s.seconds = static_cast<double>(ReadU32(record, frame_byte::kFrameTime)) / 1000.0;
    s.rpm = d.tuneFeed.engineSpeed;
    s.map = d.tuneFeed.manifoldPressure;
    s.throttle = d.tuneFeed.throttle;
    s.coolant = d.live.coolant;
    s.actualAfr = d.tuneFeed.widebandAfr;
    s.targetAfr = d.tuneFeed.targetAfr;
    s.correction = d.tuneFeed.correction;
    s.powerEnrichment = d.flags.Is(StatusFlag::PowerEnrichment);
    s.fuelCut = d.flags.Is(StatusFlag::Dfco);
    return s;
}

} // namespace th
