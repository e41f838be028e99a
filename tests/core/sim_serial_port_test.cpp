/*
 * Tests SimSerialPort, which puts the simulated logger behind the console's serial port interface
 * and moves on only when a VirtualClock is advanced. Tests write request bytes, step the clock by
 * hand and watch bytesNotYetSent, bytesWaiting and read to see bytes leave and arrive. The fixture
 * opens port 1 with default, paced options, so its timings include bytes crossing the line; one
 * test uses unpaced options for comparison. Purges, closing, missing devices and failed opens are
 * checked for what each does to bytes already arrived or still coming.
 */
#include "link/wire_time.h"
#include "sim/sim_packets.h"
#include "sim/sim_serial_port.h"
#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

namespace th {
namespace {

namespace sp = simpackets;

class SimPortTest : public ::testing::Test {
protected:
    // Port 1 is the number the simulated device list offers; the device-list test shows that port
    // 2 fails to open.
    SimPortTest() { port.setPortNumber(1); }

    void send(const std::vector<std::uint8_t>& bytes)
    {
        port.write(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Virtual milliseconds until at least n bytes are waiting (at most limit).
    std::uint32_t msUntil(int n, std::uint32_t limit = 1000)
    {
        const std::uint32_t start = clock.nowMs();
        while (port.bytesWaiting() < n && clock.nowMs() - start < limit)
            clock.advance(1);
        return clock.nowMs() - start;
    }

    VirtualClock clock;
    NullEventPump pump;
    // clock and pump are declared before port, so they are built first; the port is handed both at
    // construction.
    SimSerialPort port{SimOptions{}, clock, pump};
};

TEST_F(SimPortTest, PacedFrameTakesAboutSixteenMilliseconds)
{
    ASSERT_TRUE(port.open());
    send(sp::frameRequest());
    // Right after the write, all 35 request bytes are still waiting to go out, because the options
    // are paced.
    EXPECT_EQ(port.bytesNotYetSent(), 35);
    const std::uint32_t requestGone = msUntil(1);
    EXPECT_EQ(port.bytesNotYetSent(), 0);
    EXPECT_GE(requestGone, 4u) << "35 bytes out, a millisecond to answer, one byte back";
    EXPECT_LE(requestGone, 6u);
    // Once the first byte is back, the full 180-byte frame takes another 15 to 17 ms to arrive.
    const std::uint32_t frame = msUntil(180);
    EXPECT_GE(frame, 15u);
    EXPECT_LE(frame, 17u);
    EXPECT_EQ(port.bytesWaiting(), 180);

    std::vector<std::uint8_t> buffer(200);
    // Asking for 200 bytes when only 180 are there returns 180 rather than waiting for the rest.
    EXPECT_EQ(port.read(buffer.data(), 200), 180)
        << "read waits its timeout and takes what there is";
    EXPECT_EQ(port.bytesWaiting(), 0);
}

TEST_F(SimPortTest, LongRepliesFitTheConsolesWaits)
{
    ASSERT_TRUE(port.open());
    send(sp::imageRead(0, 4096));
    EXPECT_LT(msUntil(4097), 500u) << "the image is read 500 ms after the request";
    port.purgeBoth();
    send(sp::logRead(0, 16384));
    // The log read's bound is 500 ms plus the wire time of 32 + 16384 bytes.
    EXPECT_LE(msUntil(16384, 3000), 500u + WireTimeMs(32 + 16384))
        << "each log chunk has 500 ms and its time on the wire";
}

TEST(SimPort, InstantRepliesArriveWhole)
{
    VirtualClock clock;
    NullEventPump pump;
    SimOptions options;
    options.paced = false;
    SimSerialPort port(options, clock, pump);
    ASSERT_TRUE(port.open());
    const auto request = sp::imageRead(0, 4096);
    port.write(request.data(), static_cast<int>(request.size()));
    EXPECT_EQ(port.bytesNotYetSent(), 0);
    // Unpaced, the request leaves at once, yet nothing has arrived until the clock moves one
    // millisecond.
    EXPECT_EQ(port.bytesWaiting(), 0) << "the logger takes a millisecond";
    clock.advance(1);
    EXPECT_EQ(port.bytesWaiting(), 4097);
}

TEST_F(SimPortTest, WorksThroughTheBasePortWaits)
{
    ASSERT_TRUE(port.open());
    send(sp::identify());
    ASSERT_TRUE(port.waitForBytes(3, 100));
    std::uint8_t reply[3]{};
    ASSERT_EQ(port.read(reply, 3), 3);
    EXPECT_EQ(reply[2], 'G');

    send(sp::command(2, 606, 2));
    std::uint8_t serial[3]{};
    ASSERT_EQ(port.read(serial, 3), 3);
    EXPECT_EQ(serial[0] * 256 + serial[1], 40000);
    EXPECT_EQ(port.logger().counters().commands[2], 1);
}

TEST_F(SimPortTest, PurgesDropWhatIsThereButNotWhatIsStillComing)
{
    ASSERT_TRUE(port.open());
    send(sp::frameRequest());
    // Purging right after the write drops the unsent request, so the logger never counts a frame
    // request.
    port.purgeBoth();
    clock.advance(50);
    EXPECT_EQ(port.bytesWaiting(), 0) << "the request never left";
    EXPECT_EQ(port.logger().counters().frameRequestBlocks, 0);

    send(sp::frameRequest());
    (void)msUntil(100);
    // Only the part of the frame already arrived is dropped. The remaining 180 − purged bytes
    // still arrive afterwards.
    const int purged = port.bytesWaiting();
    port.purgeInput();
    EXPECT_EQ(port.bytesWaiting(), 0);
    clock.advance(50);
    EXPECT_EQ(port.bytesWaiting(), 180 - purged) << "the rest of the frame was still on the line";
}

TEST_F(SimPortTest, OpenCloseAndDeviceList)
{
    ASSERT_EQ(port.deviceList().size(), 1u);
    const SerialDevice& device = port.deviceList()[0];
    EXPECT_EQ(device.portNumber, 1);
    EXPECT_EQ(device.description, "Tallyhawk");
    EXPECT_EQ(device.manufacturer, "Tallyhawk");
    EXPECT_EQ(device.path, "simulated");

    // setOpenFails makes open fail even on the right port until it is cleared.
    port.setOpenFails(true);
    EXPECT_FALSE(port.open());
    port.setOpenFails(false);
    port.setPortNumber(2);
    EXPECT_FALSE(port.open()) << "nothing on port 2";
    port.setPortNumber(1);
    ASSERT_TRUE(port.open());

    send(sp::identify());
    port.close();
    EXPECT_FALSE(port.isOpen());
    send(sp::identify());
    clock.advance(50);
    EXPECT_EQ(port.bytesWaiting(), 0);
    ASSERT_TRUE(port.open());
    // Bytes sent while the port was closed never reach the logger, and reopening shows an empty
    // input; openCount counts the two successful opens.
    EXPECT_EQ(port.bytesWaiting(), 0) << "what came while closed is lost";
    EXPECT_EQ(port.openCount(), 2);

    // Once the device is absent and the list is reloaded, the list is empty and open fails even on
    // port 1.
    port.setPresent(false);
    port.reloadDevices();
    EXPECT_TRUE(port.deviceList().empty());
    port.close();
    EXPECT_FALSE(port.open());
}

} // namespace
} // namespace th
