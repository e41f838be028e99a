#pragma once

#include <cstdint>

namespace th {

// Millisecond clock with sleep. Real time in the console, virtual time in tests.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::uint32_t nowMs() = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
};

// Lets the window handle its pending events during a wait, so it stays responsive.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pump() = 0;
};

class NullEventPump final : public EventPump {
public:
    void pump() override { }
};

} // namespace th
