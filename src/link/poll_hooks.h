#pragma once

#include "record/modes.h"

#include <cstdint>

namespace th {

// The duties of other subsystems that the polling step runs, in the order of the tick.
// Every default does nothing, so a test or a partial build overrides only what it needs.
class PollHooks {
public:
    virtual ~PollHooks() = default;

    [[nodiscard]] virtual OperatingMode mode() const { return OperatingMode::Idle; }
    [[nodiscard]] virtual StatusState statusState() const { return StatusState::None; }

    // Tick steps, in order.
    virtual void autoRecordHoldStep() { }
    virtual void messageWindowStep() { }
    // Runs the trigger test and sets the trigger caption; true when triggered.
    [[nodiscard]] virtual bool triggerTest() { return false; }
    // The once-a-second post-trigger countdown step.
    virtual void postTriggerSecond(bool /*triggered*/) { }
    virtual void postTriggerLabel() { }
    // Every third tick: trouble codes and window title, chart labels, barometer hint.
    virtual void thirdTickDuties() { }
    virtual void autoRecordStart(bool /*triggered*/) { }
    // Panel 2 (status state) and panel 3 (review position).
    virtual void statusTexts() { }
    virtual void buttonStates() { }
    virtual void enablePortBox(bool /*enabled*/) { }

    // Link state machine.
    virtual void rereadSettings() { }
    // A calibration read at connect was adopted: refresh the tune window.
    virtual void calibrationAdopted() { }
    // One received frame (ring slot from the link state's ringIndex): fix-ups, store,
    // decoding, chart history, gauges, data page. Byte 0 is already cleared.
    virtual void handOffFrame(std::uint8_t* /*frame*/, int /*n*/) { }
    // A tick without a complete frame: gauges with the values already shown.
    virtual void gaugeUpdateWithoutFrame() { }
    virtual void chartPacing() { }
    // The Review command; it stops the link through Link::ResetForReview.
    virtual void reviewCommand() { }
    // A queued command's reply reached its destination: refresh the tune window if active.
    virtual void pendingReplyDelivered() { }
};

} // namespace th
