/*
 * Drives PortSearch on a FakePort over a VirtualClock: SearchToTheEnd steps the search and pumps
 * events until it ends, and DiscoveryRig makes chosen port numbers answer the identify request.
 * The tests pin which devices count as logger candidates, the probe order, the settle after a
 * recent close, list reloads when nothing answers, manual selection, and the port box number rule.
 */
#include "link/port_discovery.h"

#include "fake_port.h"
#include "link/port_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace th {
namespace {

using linktest::Bytes;
using linktest::FakePort;

// The search run over ticks to its end, the window's events handled between them: 0 on
// failure, else the port number (manual) or the port number + 1 (automatic).
int SearchToTheEnd(SerialPort& port, CommSettings& comm)
{
    PortSearch search;
    search.start(port, port.clock().nowMs());
    // Noted so a Review during the pump, which changes the generation, ends the search with 0.
    const std::uint32_t generation = port.generation();
    for (;;) {
        if (search.step(port, comm, port.clock().nowMs()) != PortSearch::Outcome::Searching)
            return search.result();
        port.eventPump().pump();
        if (port.generation() != generation)
            return 0; // a Review meanwhile
        // While the port still settles from a close, time moves in steps of at most 10 ms,
        // otherwise 1 ms, so the virtual clock advances between steps.
        const std::uint32_t settle = port.settleLeftMs(PortSearch::kCloseSettleMs);
        port.clock().sleepMs(settle > 0 ? std::min<std::uint32_t>(settle, 10) : 1);
    }
}

struct DiscoveryRig {
    VirtualClock clock;
    NullEventPump pump;
    FakePort port{clock, pump};
    CommSettings comm;

    // Port numbers in `answering` reply to "VV" with the given reply.
    void answerOn(std::set<int> answering, Bytes reply = {4, 6, 'G'})
    {
        // Only the exact two-byte request "VV" to a listed port gets the reply; anything else gets
        // nothing.
        port.responder = [answering, reply](int number, std::span<const std::uint8_t> in) {
            const bool identify = in.size() == 2 && in[0] == 'V' && in[1] == 'V';
            return identify && answering.contains(number) ? reply : Bytes{};
        };
    }
};

SerialDevice Ftdi(int number)
{
    return {number, "USB Serial Port", "FTDI", ""};
}

// Port 2 is no candidate, port 4 stays silent through a 500 ms probe, and port 9 answers, giving
// 10; comm.port holds the box value minus one, and the list is reloaded once because no device is
// described as the logger.
TEST(PortDiscovery, ChoosesTheFirstCandidateThatAnswers)
{
    DiscoveryRig rig;
    rig.port.devices = {{2, "Communications Port", "(Standard port types)", ""}, Ftdi(4), Ftdi(9)};
    rig.answerOn({9});
    EXPECT_EQ(SearchToTheEnd(rig.port, rig.comm), 10) << "port number + 1";
    EXPECT_EQ(rig.port.openedPorts, (std::vector<int>{4, 9}));
    EXPECT_EQ(rig.comm.port, 8) << "the port box shows 9";
    EXPECT_TRUE(rig.port.isOpen());
    EXPECT_EQ(rig.port.portNumber(), 9);
    EXPECT_EQ(rig.port.baud, 115200);
    EXPECT_GE(rig.clock.nowMs(), 500u) << "the silent probe";
    EXPECT_LT(rig.clock.nowMs(), 100u + 500u) << "no settle: no port was open";
    EXPECT_EQ(rig.port.reloads, 1) << "no device described as the logger: list reloaded first";
}

// A Review closes the port while the logger may still send the tail of its last frame: a job
// started a moment later must not take that tail for the probe's answer.
TEST(PortDiscovery, APortClosedAMomentAgoSettlesBeforeItOpensAgain)
{
    // How long the search takes, the port closed sinceCloseMs before it starts (none: never).
    const auto searchMs = [](std::optional<std::uint32_t> sinceCloseMs) {
        // Each run has its own rig, one answering port 4, and the clock at 1000 ms so a close can
        // be placed before the start.
        DiscoveryRig rig;
        rig.port.devices = {Ftdi(4)};
        rig.answerOn({4});
        rig.clock.advance(1000);
        if (sinceCloseMs) {
            rig.port.noteClosed();
            rig.clock.advance(*sinceCloseMs);
        }
        const std::uint32_t start = rig.clock.nowMs();
        EXPECT_EQ(SearchToTheEnd(rig.port, rig.comm), 5);
        return rig.clock.nowMs() - start;
    };
    const std::uint32_t search = searchMs(std::nullopt);
    struct Case {
        std::uint32_t sinceCloseMs;
        std::uint32_t settleMs;
    };
    // The extra time is the settle left: 100 ms minus the time since the close, never below 0,
    // e.g. closed 40 ms before costs 60 ms.
    for (const Case c : {Case{0, 100}, Case{40, 60}, Case{100, 0}, Case{5000, 0}})
        EXPECT_EQ(searchMs(c.sinceCloseMs) - search, c.settleMs)
            << "closed " << c.sinceCloseMs << " ms before";
}

// A candidate's description is exactly "Tallyhawk" or its manufacturer exactly "FTDI"; case
// counts, and other makers do not.
TEST(PortDiscovery, CandidatesAreTheLoggerAndFtdiAdapters)
{
    struct Case {
        SerialDevice device;
        bool candidate;
    };
    const Case cases[] = {
        {{1, "Tallyhawk", "", ""}, true},
        {{1, "USB Serial Port", "FTDI", ""}, true},
        {{1, "FT232R USB UART", "FTDI", "/dev/ttyUSB0"}, true},
        {{1, "USB Serial Port", "Prolific", ""}, false},
        {{1, "tallyhawk", "", ""}, false},
        {{1, "USB Serial Port", "ftdi", ""}, false},
        {{1, "Communications Port", "", ""}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLoggerCandidate(c.device), c.candidate)
            << c.device.description << " / " << c.device.manufacturer;

    DiscoveryRig rig;
    rig.port.devices = {{3, "USB Serial Port", "Prolific", ""}, {5, "Tallyhawk", "", ""}};
    rig.answerOn({3, 5});
    // The Prolific port would answer but is never opened; the logger on 5 gives 6, and no reload
    // is needed since it is described as the logger.
    EXPECT_EQ(SearchToTheEnd(rig.port, rig.comm), 6);
    EXPECT_EQ(rig.port.openedPorts, (std::vector<int>{5})) << "a non-candidate is never opened";
    EXPECT_EQ(rig.port.reloads, 0);
}

TEST(PortDiscovery, FailuresReturnZero)
{
    {
        SCOPED_TRACE("first candidate cannot be opened: 0 at once");
        DiscoveryRig rig;
        rig.port.devices = {Ftdi(4), Ftdi(9)};
        rig.port.unopenable = {4};
        rig.answerOn({9});
        // The search stops at the first port that fails to open rather than going on to 9.
        EXPECT_EQ(SearchToTheEnd(rig.port, rig.comm), 0);
        EXPECT_EQ(rig.port.openedPorts, (std::vector<int>{4}));
        EXPECT_EQ(rig.comm.port, 0);
    }
    {
        SCOPED_TRACE("a four-byte reply is no answer");
        DiscoveryRig rig;
        rig.port.devices = {{5, "Tallyhawk", "", ""}};
        rig.answerOn({5}, {4, 6, 'G', 0});
        EXPECT_EQ(SearchToTheEnd(rig.port, rig.comm), 0);
        EXPECT_EQ(rig.port.reloads, 1) << "reloaded after nobody answered";
        EXPECT_TRUE(rig.port.isOpen()) << "the last candidate's port stays open";
    }
    {
        SCOPED_TRACE("no candidates at all");
        DiscoveryRig rig;
        rig.port.devices = {{1, "Communications Port", "", ""}};
        EXPECT_EQ(SearchToTheEnd(rig.port, rig.comm), 0);
        EXPECT_TRUE(rig.port.openedPorts.empty());
        // With no candidates at all, the list is reloaded twice before the search gives up.
        EXPECT_EQ(rig.port.reloads, 2);
    }
}

TEST(PortDiscovery, ADeviceListReloadedDuringAProbeIsSafe)
{
    VirtualClock clock;
    linktest::FakePump pump;
    FakePort port{clock, pump};
    CommSettings comm;
    port.devices = {Ftdi(4), Ftdi(9), Ftdi(11)};
    // The list shrinks to one device while the first probe pumps events; the search must end with
    // 0 without reaching the removed ports.
    pump.onPump = [&port] { port.devices.resize(1); }; // devices unplugged meanwhile
    EXPECT_EQ(SearchToTheEnd(port, comm), 0);
    EXPECT_EQ(port.openedPorts, (std::vector<int>{4}));
}

TEST(PortDiscovery, ManualSelectionOpensTheBoxNumber)
{
    DiscoveryRig rig;
    rig.comm.autoPort = false;
    rig.comm.port = 6;
    rig.port.devices = {{5, "Tallyhawk", "", ""}};
    rig.port.setPortNumber(5);
    ASSERT_TRUE(rig.port.open());
    // Manual selection opens the box number plus one and returns the port number itself; the clock
    // at 100 ms is the settle after closing port 5.
    EXPECT_EQ(SearchToTheEnd(rig.port, rig.comm), 7) << "opens without probing";
    EXPECT_EQ(rig.port.portNumber(), 7);
    EXPECT_TRUE(rig.port.sent.empty());
    EXPECT_EQ(rig.clock.nowMs(), 100u);

    // If the chosen port cannot be opened, the manual search ends with 0.
    rig.port.unopenable = {7};
    EXPECT_EQ(SearchToTheEnd(rig.port, rig.comm), 0);
}

TEST(PortDiscovery, PortBoxAndStartupCheck)
{
    CommSettings comm;
    // Box values 1-256 are kept and stored minus one; 257 becomes 1, stored as 0.
    EXPECT_EQ(CSpinEdit1Change(257, comm), 1);
    EXPECT_EQ(comm.port, 0);
    EXPECT_EQ(CSpinEdit1Change(7, comm), 7);
    EXPECT_EQ(comm.port, 6);
    EXPECT_EQ(CSpinEdit1Change(256, comm), 256);
    EXPECT_EQ(comm.port, 255);

    DiscoveryRig rig;
    rig.port.devices = {Ftdi(4)};
    // The startup check needs a device described as the logger and reloads the list when it finds
    // none; with manual selection it answers false without looking.
    EXPECT_FALSE(StartupDeviceCheck(rig.port, rig.comm));
    EXPECT_EQ(rig.port.reloads, 1);
    rig.port.devices.push_back({6, "Tallyhawk", "", ""});
    EXPECT_TRUE(StartupDeviceCheck(rig.port, rig.comm));
    EXPECT_EQ(rig.port.reloads, 1);
    rig.comm.autoPort = false;
    rig.port.devices.clear();
    EXPECT_FALSE(StartupDeviceCheck(rig.port, rig.comm));
    EXPECT_EQ(rig.port.reloads, 1) << "manual selection: nothing to look for";
}

} // namespace
} // namespace th
