#pragma once

#include "base/clock.h"

#include <QElapsedTimer>

namespace th {

class QtClock final : public Clock {
public:
    QtClock() { timer_.start(); }
    std::uint32_t nowMs() override { return static_cast<std::uint32_t>(timer_.elapsed()); }
    void sleepMs(std::uint32_t ms) override;

private:
    QElapsedTimer timer_;
};

// Handles the window's pending events while the core waits for the logger.
class QtEventPump final : public EventPump {
public:
    void pump() override;
};

} // namespace th
