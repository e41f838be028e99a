/*
 * Decides from one frame's values whether the recording triggers hit. It also runs the
 * once-a-second countdown that ends a triggered recording.
 */
#include "record/recording_triggers.h"

#include "settings/settings.h"

#include <algorithm>
#include <charconv>

namespace th {
namespace {

// The limits of the "Min Record Sec." input.
constexpr float kMinRecordSeconds = 1.0f;
constexpr float kMaxRecordSeconds = 1000.0f;

} // namespace

bool RecordingTriggers::TriggerTest(
    const TriggerSettings& triggers, float throttleVolts, float knockRetard, std::uint32_t dtcMask)
{
    const bool throttleHit = triggers.tpsEnabled && throttleVolts >= triggers.tps;
    const bool knockHit = triggers.knrEnabled && knockRetard >= triggers.knr;
    const bool codeHit = triggers.newDtcEnabled && dtcMask != 0;
    // With both off, throttleHit and knockHit are false, so only a trouble code can trigger.
    const bool together = triggers.tpsEnabled == triggers.knrEnabled;
    const bool triggered
        = together ? (throttleHit && knockHit) || codeHit : throttleHit || knockHit || codeHit;
    if (triggered) {
        // Limited to 1..1000 and truncated: 2.7 gives 2, 0 gives 1.
        const float seconds
            = std::clamp(triggers.minRecordingSec, kMinRecordSeconds, kMaxRecordSeconds);
        postTriggerSeconds_ = static_cast<int>(seconds);
    }
    caption_ = triggered ? kTriggeredCaption : kTriggerCaption;
    return triggered;
}

bool RecordingTriggers::PostTriggerSecond(bool triggered)
{
    if (triggered || postTriggerSeconds_ <= 0)
        return false;
    // From 3, three quiet seconds return false, false, true; a hit in between stops the count, and
    // TriggerTest restarts it.
    const bool runOut = postTriggerSeconds_ == 1;
    --postTriggerSeconds_;
    return runOut;
}

std::string_view RecordingTriggers::Label8Text()
{
    // Sixteen chars hold any int.
    const auto end
        = std::to_chars(label8_.data(), label8_.data() + label8_.size(), postTriggerSeconds_).ptr;
    return {label8_.data(), static_cast<std::size_t>(end - label8_.data())};
}

} // namespace th
