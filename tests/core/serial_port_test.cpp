/*
 * Tests SerialPort's waitForBytes and read on a fake port whose bytes arrive with a fake clock.
 * StepClock's time moves only when sleepMs is called, and TricklePort reports one waiting byte per
 * elapsed millisecond, less those already read. Because every wait the base class makes goes
 * through the clock's sleep, bytes appear exactly as it waits, and the clock afterwards shows how
 * long it waited.
 */
#include "link/serial_port.h"

#include <gtest/gtest.h>

#include <deque>

namespace th {
namespace {

class StepClock final : public Clock {
public:
    std::uint32_t nowMs() override { return now; }
    void sleepMs(std::uint32_t ms) override { now += ms; }
    std::uint32_t now = 0;
};

// Bytes arrive one per millisecond of the clock.
class TricklePort final : public SerialPort {
public:
    TricklePort(StepClock& clock, EventPump& pump)
        : SerialPort(clock, pump)
        , clock_(clock)
    {
    }
    bool isOpen() const override { return open_; }
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    void setBaudRate(int) override { }
    void purgeInput() override { }
    void purgeBoth() override { }
    void write(const std::uint8_t*, int) override { }
    // Elapsed milliseconds less bytes already read: at 10 ms with none taken, 10 are waiting.
    int bytesWaiting() override { return static_cast<int>(clock_.now) - taken_; }
    int bytesNotYetSent() override { return 0; }
    const std::vector<SerialDevice>& deviceList() const override { return devices_; }
    void reloadDevices() override { }

protected:
    int readAvailable(std::uint8_t*, int n) override
    {
        // Never takes more than is waiting; taken_ grows so the next bytesWaiting counts only
        // later arrivals.
        const int got = std::min(n, bytesWaiting());
        taken_ += got;
        return got;
    }

private:
    StepClock& clock_;
    bool open_ = false;
    int taken_ = 0;
    std::vector<SerialDevice> devices_;
};

TEST(SerialPortWait, WaitsUntilEnoughBytesOrTheLimit)
{
    StepClock clock;
    NullEventPump pump;
    TricklePort port(clock, pump);
    EXPECT_FALSE(port.waitForBytes(1, 100)) << "a closed port never waits";
    // The clock has not moved, so the closed port never slept.
    EXPECT_EQ(clock.now, 0u);

    ASSERT_TRUE(port.open());
    EXPECT_TRUE(port.waitForBytes(10, 100));
    // One byte per millisecond, so 10 bytes take exactly 10 ms.
    EXPECT_EQ(clock.now, 10u);
    EXPECT_FALSE(port.waitForBytes(500, 100));
    // 500 bytes never come within the 100 ms limit, so the clock goes from 10 to 110.
    EXPECT_EQ(clock.now, 110u);
}

TEST(SerialPortWait, ReadReturnsWhatCameWithinTheReadTimeout)
{
    StepClock clock;
    NullEventPump pump;
    TricklePort port(clock, pump);
    ASSERT_TRUE(port.open());
    std::uint8_t buffer[200];
    // The 200 bytes never all arrive; the read waits out its timeout and returns one byte per
    // millisecond waited, kReadTimeoutMs in all.
    EXPECT_EQ(port.read(buffer, 200), SerialPort::kReadTimeoutMs);
    // A small read returns as soon as its 5 bytes have come.
    EXPECT_EQ(port.read(buffer, 5), 5);
}

} // namespace
} // namespace th
