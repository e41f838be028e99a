#pragma once

#include "base/modes.h"

#include <cstdint>
#include <span>

namespace th {

// What the link saw happen to the connection, for the log's markers.
enum class LinkEvent {
    Connected, // the logger identified itself
    Lost, // frames stopped coming; the Review command follows
};

// The duties of other subsystems that the polling step runs, in the order of the tick. Every
// duty is required: there are no do-nothing defaults, so a duty left out does not compile.
class PollHooks {
public:
    virtual ~PollHooks() = default;

    [[nodiscard]] virtual OperatingMode mode() const = 0;
    [[nodiscard]] virtual StatusState statusState() const = 0;

    // Tick steps, in order.
    virtual void autoRecordHoldStep() = 0;
    virtual void messageWindowStep() = 0;
    // Runs the trigger test and sets the trigger caption; true when triggered.
    [[nodiscard]] virtual bool triggerTest() = 0;
    // The once-a-second post-trigger countdown step.
    virtual void postTriggerSecond(bool triggered) = 0;
    virtual void postTriggerLabel() = 0;
    // Every third tick: trouble codes and window title, chart labels, barometer hint.
    virtual void thirdTickDuties() = 0;
    virtual void autoRecordStart(bool triggered) = 0;
    // Panel 2 (status state) and panel 3 (review position).
    virtual void statusTexts() = 0;
    virtual void buttonStates() = 0;
    virtual void enablePortBox(bool enabled) = 0;

    // Link state machine.
    virtual void rereadSettings() = 0;
    // A calibration read at connect was adopted: refresh the tune window.
    virtual void calibrationAdopted() = 0;
    // One received frame (ring slot from the link state's ringIndex): fix-ups, store,
    // decoding, chart history, gauges, data page. Byte 0 is already cleared.
    virtual void handOffFrame(std::uint8_t* frame, int n) = 0;
    // A tick without a complete frame: gauges with the values already shown.
    virtual void gaugeUpdateWithoutFrame() = 0;
    virtual void chartPacing() = 0;
    // The Review command; it stops the link through Link::ResetForReview.
    virtual void reviewCommand() = 0;
    // A queued command's whole reply came: its owner takes the bytes (they live until the next
    // queued command is served).
    virtual void pendingReplyDelivered(std::span<const std::uint8_t> reply) = 0;
    // The connection came or went.
    virtual void linkEvent(LinkEvent event) = 0;
};

} // namespace th
