/*
 * Tests CommandSender, which outside polling sends one command packet and waits for its reply, and
 * while polling parks it in PendingCommand. SendRig wires the sender to a fake port with one
 * device on port 5 and a scripted logger, in Review mode by default. Its send helper builds the
 * packet into the rig's buffer and passes it on. The tests cover destinations of any size, missing
 * or short replies, ports that fail or close mid-wait, refusal of a nested command and the pending
 * slot's limits.
 */
#include "link/send_command.h"

#include "fake_port.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace th {
namespace {

using linktest::Bytes;

struct SendRig {
    VirtualClock clock;
    linktest::FakePump pump;
    linktest::FakePort port{clock, pump};
    linktest::RecordingShell shell;
    CommSettings comm;
    linktest::RecordingHooks hooks;
    PendingCommand pending;
    PortOwner owner;
    linktest::ScriptedLogger logger;
    CommandSender sender{port, shell, comm, hooks, pending, owner};
    CommandBuffer buffer;

    // Review mode makes SendCommand run the exchange at once. The responder routes every byte
    // written to the scripted logger.
    SendRig()
    {
        hooks.currentMode = OperatingMode::Review;
        port.devices = {{5, "Tallyhawk", "", ""}};
        port.responder
            = [this](int, std::span<const std::uint8_t> in) { return logger.respond(in); };
    }
    int send(std::uint8_t type, std::uint32_t address, std::uint32_t length,
        std::span<std::uint8_t> destination, int replyLength)
    {
        const int n = BuildCommand(buffer, type, address, length);
        return sender.SendCommand(buffer.data(), n, destination, replyLength);
    }
};

TEST(LinkSendCommand, DirectExchangeOpensThePortAndDeliversTheReply)
{
    SendRig rig;
    std::array<std::uint8_t, 3> serial{};
    // The first send also finds and opens port 5, so the logger sees an identify probe before the
    // 32-byte command.
    EXPECT_EQ(rig.send(2, 606, 2, serial, 3), 0x9C) << "first reply byte";
    EXPECT_EQ(serial, (std::array<std::uint8_t, 3>{0x9C, 0x40, 0x77}));
    EXPECT_TRUE(rig.port.isOpen()) << "the port stays open afterwards";
    EXPECT_EQ(rig.port.baud, 115200);
    ASSERT_EQ(rig.logger.received.size(), 2u) << "identify probe, then the command";
    EXPECT_EQ(
        rig.logger.received[1], Bytes(rig.buffer.bytes.begin(), rig.buffer.bytes.begin() + 32));

    // A destination smaller than the reply, or none at all, still gets the same return value; only
    // the bytes that fit are copied.
    std::array<std::uint8_t, 1> small{};
    EXPECT_EQ(rig.send(2, 606, 2, small, 3), 0x9C) << "a small destination takes what fits";
    EXPECT_EQ(small[0], 0x9C);
    EXPECT_EQ(rig.send(2, 606, 2, {}, 3), 0x9C) << "no destination";
}

TEST(LinkSendCommand, NoReplyAwaitedOrNoneComing)
{
    SendRig rig;
    // Byte 1 of each sent command holds its type, so a 0 in the last received packet identifies
    // this command.
    EXPECT_EQ(rig.send(0, 496, 1, {}, 0), -1) << "nothing awaited";
    EXPECT_EQ(rig.logger.received.back()[1], 0) << "yet the command went out";

    rig.logger.answersParams = false;
    std::array<std::uint8_t, 35> destination;
    destination.fill(0x11);
    const std::uint32_t before = rig.clock.nowMs();
    // An unanswered command returns -1 only after waiting at least 500 ms on the virtual clock.
    EXPECT_EQ(rig.send(7, 0, 35, destination, 35), -1);
    EXPECT_GE(rig.clock.nowMs() - before, 500u);
    EXPECT_EQ(destination[0], 0x11) << "destination untouched";

    rig.logger.answersParams = true;
    std::array<std::uint8_t, 36> longer;
    longer.fill(0x11);
    // Replies are all or nothing: 35 bytes arriving where 36 are expected leave the destination
    // unchanged.
    EXPECT_EQ(rig.send(7, 0, 35, longer, 36), -1) << "35 of 36 bytes is a short reply";
    EXPECT_EQ(longer[0], 0x11);
}

TEST(LinkSendCommand, UnopenablePortOrSlowSend)
{
    SendRig rig;
    rig.port.unopenable = {5};
    EXPECT_EQ(rig.send(2, 606, 2, {}, 3), -1);
    EXPECT_TRUE(rig.port.sent.empty());

    SendRig slow;
    // A 1500 ms transmit delay outlasts the send wait. The sender gives up with -1 and one beep,
    // pumping window events all the while.
    slow.port.txDelayMs = 1500;
    slow.port.setPortNumber(5);
    ASSERT_TRUE(slow.port.open());
    EXPECT_EQ(slow.send(14, 0, 0, {}, 10), -1);
    EXPECT_EQ(slow.shell.beeps, 1) << "still unsent after a second";
    EXPECT_GT(slow.pump.pumps, 100) << "the window kept handling events while waiting";
}

TEST(LinkSendCommand, ASecondCommandDuringTheFirstsWaitIsBusy)
{
    SendRig rig;
    int second = 0;
    int nested = 0;
    // The first pump issues a second SendCommand while the first one waits. nested rises on every
    // pump, so the inner call happens only once.
    rig.pump.onPump = [&] {
        if (nested++ != 0)
            return;
        CommandBuffer inner;
        std::array<std::uint8_t, 3> serial{};
        const int n = BuildCommand(inner, 2, 606, 2);
        second = rig.sender.SendCommand(inner.data(), n, serial, 3);
    };
    std::array<std::uint8_t, 35> params{};
    const int first = rig.send(7, 0, 35, params, 35);
    EXPECT_GT(nested, 0);
    EXPECT_EQ(second, kBusy) << "refused, never nested";
    EXPECT_EQ(first, rig.logger.params[0]) << "the first keeps its exchange";
    EXPECT_EQ(params, rig.logger.params) << "and its whole reply";
    // Memory reads are the 32-byte packets with type 2 in byte 1, and none may have reached the
    // logger.
    const auto memoryReads = std::count_if(rig.logger.received.begin(), rig.logger.received.end(),
        [](const Bytes& b) { return b.size() == 32 && b[1] == 2; });
    EXPECT_EQ(memoryReads, 0) << "the refused command never went out";

    rig.pump.onPump = nullptr;
    std::array<std::uint8_t, 3> serial{};
    EXPECT_EQ(rig.send(2, 606, 2, serial, 3), 0x9C) << "afterwards the port is free again";
}

TEST(LinkSendCommand, APortClosedDuringTheWaitEndsIt)
{
    SendRig rig;
    rig.port.replyLatencyMs = 200;
    rig.port.setPortNumber(5);
    ASSERT_TRUE(rig.port.open());
    // Once the command is out, the port is closed and reopened under a new generation, and the
    // wait must notice this.
    rig.pump.onPump = [&] {
        if (rig.port.isOpen() && rig.logger.received.size() == 1) {
            rig.port.nextGeneration(); // the Review command
            rig.port.close();
            rig.port.setPortNumber(5);
            (void)rig.port.open(); // and the port opened again at once
        }
    };
    std::array<std::uint8_t, 35> params{};
    params.fill(0x11);
    const std::uint32_t before = rig.clock.nowMs();
    EXPECT_EQ(rig.send(7, 0, 35, params, 35), -1);
    // The reply latency is 200 ms, so ending in under 100 ms shows that the generation change, not
    // a timeout, ended the wait.
    EXPECT_LT(rig.clock.nowMs() - before, 100u) << "the wait ended at once";
    EXPECT_EQ(params[0], 0x11);
}

TEST(LinkSendCommand, WhilePollingOnlyTheMailboxIsFilled)
{
    // In either polling mode, nothing touches the port or the clock; the command only fills the
    // pending slot.
    for (OperatingMode mode : {OperatingMode::Monitoring, OperatingMode::Recording}) {
        SendRig rig;
        rig.hooks.currentMode = mode;
        std::array<std::uint8_t, 1> destination{};
        EXPECT_EQ(rig.send(6, 3, 0x42, destination, 1), -1);
        EXPECT_EQ(rig.send(6, 4, 0x43, destination, 1), -1);
        EXPECT_TRUE(rig.port.openedPorts.empty());
        EXPECT_EQ(rig.clock.nowMs(), 0u) << "returns at once";
        const PendingCommand::Item& item = rig.pending.peek();
        ASSERT_EQ(item.length, 32);
        EXPECT_EQ(item.packet[3], 4) << "the second call replaced the first";
        EXPECT_EQ(item.replyLength, 1);
        EXPECT_TRUE(item.keepReply) << "the reply is wanted, yet no pointer to it is kept";
    }
}

TEST(LinkSendCommand, PendingSlotKeepsItsLimits)
{
    PendingCommand slot;
    const std::array<std::uint8_t, 300> big{};
    // 261 bytes is over the slot's limit and is dropped. 260 fits, and a reply length of 4096 is
    // capped at 255.
    slot.store(big.data(), 261, 1, false);
    EXPECT_TRUE(slot.empty()) << "longer than any packet";
    slot.store(big.data(), 260, 4096, false);
    EXPECT_EQ(slot.peek().replyLength, 255);
    PendingCommand::Item item;
    ASSERT_TRUE(slot.take(item));
    EXPECT_EQ(item.length, 260);
    EXPECT_TRUE(slot.empty());
    // take empties the slot, and it fails once nothing is stored.
    EXPECT_FALSE(slot.take(item));
}

} // namespace
} // namespace th
