#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace th {

struct TriggerSettings;

inline constexpr std::string_view kTriggerCaption = "TKC Recording Triggers";
inline constexpr std::string_view kTriggeredCaption = "TKC Recording Triggers **Triggered** ";

// The recording triggers and their post-trigger countdown: a recording started by a trigger
// goes on for the "Min Record Sec." seconds after the condition last held.
class RecordingTriggers {
public:
    // Tests the values of the frame on display. Throttle and knock combine with "and" when
    // both or neither are on, with "or" when only one is; an active trouble code always
    // counts. A hit restarts the countdown.
    [[nodiscard]] bool TriggerTest(const TriggerSettings& triggers, float throttleVolts,
        float knockRetard, std::uint32_t dtcMask);

    // The trigger group's caption after the last test.
    [[nodiscard]] std::string_view Caption() const { return caption_; }

    // The once-a-second step, with the trigger result of the same tick. True when the
    // countdown has run out: the Review command must run now.
    [[nodiscard]] bool PostTriggerSecond(bool triggered);

    [[nodiscard]] int PostTriggerSeconds() const { return postTriggerSeconds_; }
    // The hidden label Label8: PostTriggerSeconds in decimal, built without the heap.
    [[nodiscard]] std::string_view Label8Text();

private:
    int postTriggerSeconds_ = 0;
    std::string_view caption_ = kTriggerCaption;
    std::array<char, 16> label8_{};
};

} // namespace th
