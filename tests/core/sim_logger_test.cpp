/*
 * Tests the simulated logger byte for byte through a small Console harness. The harness hands
 * request bytes to the simulator at a clock value, moves the clock on, services the simulator and
 * drains every reply byte that is ready. Each test builds a fresh Console, so counters, the
 * parameter block and the log memory start from the simulator's defaults. Unless a test sets its
 * own fields, every Console uses options with pacing turned off. The tests cover identification,
 * checked frame requests, frame contents along the scripted drive, reply lengths per command,
 * state reads and writes, log memory, split or junk input, the lone 'K' timing rule and injected
 * faults.
 */
#include "sim/logger_sim.h"
#include "sim/sim_packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace th {
namespace {

namespace sp = simpackets;

// Builds default options with only paced cleared. The tests here then depend on their own waits,
// not on pacing timing; tests that need other fields start from this and change them.
SimOptions instant()
{
    SimOptions o;
    o.paced = false;
    return o;
}

// Drives the logger as the console would: send, let time pass, take every reply byte.
class Console {
public:
    explicit Console(SimOptions options = instant())
        : sim(std::move(options))
    {
    }

    // Sends at the current clock and then advances it by waitMs before collecting. The result is
    // whatever the simulator has ready that much later, or an empty vector if nothing is ready.
    std::vector<std::uint8_t> ask(const std::vector<std::uint8_t>& bytes, std::uint32_t waitMs = 50)
    {
        send(bytes);
        return wait(waitMs);
    }
    void send(const std::vector<std::uint8_t>& bytes)
    {
        sim.receive(bytes.data(), bytes.size(), now);
    }
    std::vector<std::uint8_t> wait(std::uint32_t ms)
    {
        // The clock moves before service() so the simulator sees the time pass. Both available()
        // and read() are then asked at the same later moment.
        now += ms;
        sim.service(now);
        // The buffer is sized by available() and then cut to the count read() reports, so no
        // unfilled zero bytes are left at the end.
        std::vector<std::uint8_t> out(sim.available(now));
        out.resize(sim.read(out.data(), out.size(), now));
        return out;
    }

    LoggerSim sim;
    // Starts at 1000 ms rather than zero, so the first frame's time stamp is already greater than
    // the drive test's starting lastTime of 0.
    std::uint32_t now = 1000;
};

// Reads a big-endian 16-bit value: bytes 0x9C, 0x40 give 0x9C40 = 40000.
std::uint32_t u16(const std::vector<std::uint8_t>& f, std::size_t at)
{
    return f[at] * 256u + f[at + 1];
}
// Joins two big-endian halves, the one at `at` high, into a 32-bit value such as the frame time in
// bytes 5 to 8.
std::uint32_t u32(const std::vector<std::uint8_t>& f, std::size_t at)
{
    return u16(f, at) << 16 | u16(f, at + 2);
}

// Each case builds its own Console, so one case's options never leak into the next. The reply must
// be exactly major, minor and frame type, with no extra bytes.
TEST(SimLogger, IdentifyAnswersVersionAndFrameType)
{
    struct Case {
        std::uint8_t major, minor, type;
    };
    for (const Case c : {Case{4, 6, 'G'}, Case{4, 5, 'G'}, Case{1, 9, 'P'}, Case{3, 0, 'G'}}) {
        SimOptions o = instant();
        o.versionMajor = c.major;
        o.versionMinor = c.minor;
        o.frameType = c.type;
        Console console(o);
        EXPECT_EQ(
            console.ask(sp::identify()), (std::vector<std::uint8_t>{c.major, c.minor, c.type}));
    }
    EXPECT_EQ(Console().ask(sp::identify()), (std::vector<std::uint8_t>{4, 6, 'G'})) << "defaults";
}

TEST(SimLogger, FrameRequestIsCheckedAndItsSettingsKept)
{
    // Distinct values go into chosen positions of the 35-byte settings, so each field of the kept
    // request can be traced back to one position.
    std::array<std::uint8_t, 35> settings{};
    for (std::size_t i = 1; i <= 5; ++i)
        settings[i] = static_cast<std::uint8_t>(i);
    settings[6] = 101;
    settings[9] = 0x9E;
    settings[10] = 149;
    settings[18] = 25;
    settings[23] = 255;
    settings[26] = 102;
    const auto good = sp::frameRequest(settings);
    auto bad = good;
    // Only the last byte of the 35-byte packet changes. The simulator must answer nothing, count
    // one bad request and keep no settings from it.
    bad[34] = static_cast<std::uint8_t>(bad[34] + 1);

    Console console;
    EXPECT_TRUE(console.ask(bad).empty());
    EXPECT_EQ(console.sim.counters().badFrameRequests, 1);
    EXPECT_FALSE(console.sim.lastFrameRequest().has_value());

    // A rejected request leaves nothing behind that blocks the next good one, which still gets a
    // full 180-byte frame.
    EXPECT_EQ(console.ask(good).size(), 180u) << "the next good request is answered";
    const auto& kept = console.sim.lastFrameRequest();
    ASSERT_TRUE(kept.has_value());
    // Settings positions 1 to 5 come back as sensorTypes, 6 as barometerKpa, 9 as optionBits, 10
    // as tpsTrigger, 18 as smoothing[2], 23 as offsets[2] and 26 as ecmReference.
    EXPECT_EQ(kept->sensorTypes, (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(kept->barometerKpa, 101);
    EXPECT_EQ(kept->optionBits, 0x9E);
    EXPECT_EQ(kept->tpsTrigger, 149);
    EXPECT_EQ(kept->smoothing[2], 25);
    EXPECT_EQ(kept->offsets[2], 255);
    EXPECT_EQ(kept->ecmReference, 102);
    EXPECT_EQ(console.sim.counters().frameRequestBlocks, 1);
}

TEST(SimLogger, OneByteRequestGetsAFrameOfTheFrameType)
{
    for (const std::uint8_t type : {std::uint8_t{'P'}, std::uint8_t{'G'}}) {
        SimOptions o = instant();
        o.frameType = type;
        Console console(o);
        const auto frame = console.ask({'K'});
        // A single 'K' is answered with a frame whose length follows the configured frame type:
        // 123 bytes for 'P' and 180 for 'G'.
        EXPECT_EQ(frame.size(), type == 'P' ? 123u : 180u);
        EXPECT_EQ(console.sim.counters().shortFrameRequests, 1);
    }
}

TEST(SimLogger, FramesFollowAPlausibleDrive)
{
    Console console;
    std::uint32_t lastTime = 0;
    int minRpm = 100000, maxRpm = 0, maxKnock = 0, maxMapKpa = 0;
    bool leanCruise = false, dfco = false, code = false, overRange = false;
    for (int i = 0; i < 800; ++i) { // a little over one loop of the drive, 10 frames a second
        const std::uint32_t sentAt = console.now;
        const auto f = console.ask(sp::frameRequest(), 100);
        ASSERT_EQ(f.size(), 180u);
        // The frame time sits big-endian in bytes 5 to 8. It must equal the clock at the moment
        // the request was sent, not the later moment it was read.
        const std::uint32_t time = u32(f, 5);
        EXPECT_EQ(time, sentAt) << "frame time is the logger's clock when asked";
        EXPECT_GT(time, lastTime);
        lastTime = time;

        // Engine speed comes from the reference period in bytes 56 and 57: a period of 1228 gives
        // 982964 / 1228 = 800 RPM after integer division.
        const int periodRpm = static_cast<int>(982964 / u16(f, 56));
        if (f[34] < 252) {
            // Byte 34 steps by 25 RPM; one count of the period is worth more at high speed.
            const double step = 25.0 + periodRpm * periodRpm / 982964.0;
            // At 6000 RPM one count of the period is worth 6000² / 982964 ≈ 36.6 RPM, so the
            // allowed gap there is about 61.6 RPM.
            EXPECT_NEAR(f[34] * 25, periodRpm, step) << "byte 34 agrees with the reference period";
        }
        // Byte 34 tops out at 252, which is 252 × 25 = 6300 RPM. Some frame must show it there
        // while the period says more than 6300.
        overRange |= f[34] >= 252 && periodRpm > 6300;
        minRpm = std::min(minRpm, periodRpm);
        maxRpm = std::max(maxRpm, periodRpm);
        // Bytes 12 and 13 hold manifold pressure; dividing by 204 gives kPa, and only the peak is
        // kept for the boost check below.
        maxMapKpa = std::max(maxMapKpa, static_cast<int>(u16(f, 12) / 204));
        maxKnock = std::max(maxKnock, static_cast<int>(f[47]));
        // Each flag only needs to be seen in one frame of the drive. Lean cruise needs both bits
        // set in the same frame.
        leanCruise |= (f[85] & 0x10) != 0 && (f[103] & 0x80) != 0;
        dfco |= (f[102] & 0x02) != 0;
        code |= (f[64] & 0x01) != 0;
        EXPECT_NEAR(f[40], 138, 3) << "battery";
        // Byte 48 picks which cell, counted from byte 65, is active. That cell must stay within 8
        // of 128 in every frame.
        EXPECT_NEAR(f[65 + f[48]], 128, 8) << "active block-learn cell";
    }
    EXPECT_NEAR(minRpm, 800, 50);
    EXPECT_GT(maxRpm, 6000);
    EXPECT_TRUE(overRange) << "engine speed past 6300 goes by the reference period";
    // Converts the peak gauge pressure to psi: a peak of 204 kPa gives (204 − 101.3) × 0.14504 ≈
    // 14.9 psi, inside 15 ± 1.
    const double boostPsi = (maxMapKpa - 101.3) * 0.14504104661619238;
    EXPECT_NEAR(boostPsi, 15, 1);
    EXPECT_GT(maxKnock, 5) << "about a degree or more of knock retard";
    EXPECT_LT(maxKnock, 30);
    EXPECT_TRUE(leanCruise);
    EXPECT_TRUE(dfco);
    EXPECT_TRUE(code);
}

// Reads answer with the data asked for, sometimes plus one byte: 2 bytes give 3, and 35 bytes give
// 36 for command 13. Writes answer one byte; log reset and an unknown type answer nothing.
TEST(SimLogger, EveryCommandTypeRepliesWithItsLength)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packet;
        std::size_t replyLength;
    };
    const std::vector<Case> cases{
        {"0 memory byte write", sp::command(0, 0x200, 7), 1},
        {"2 memory read", sp::command(2, 606, 2), 3},
        {"6 parameter byte write", sp::command(6, 11, 150), 1},
        {"7 parameter block read", sp::command(7, 0, 35), 35},
        {"8 parameter block write", sp::writePacket(8, 0, std::vector<std::uint8_t>(35, 9)), 1},
        {"9 image block read", sp::command(9, 128, 64), 64},
        {"10 image block write", sp::writePacket(10, 64, std::vector<std::uint8_t>(64, 3)), 1},
        {"11 image read", sp::imageRead(0, 4096), 4097},
        {"13 connect block", sp::command(13, 0, 35), 36},
        {"14 log directory", sp::command(14, 0, 0), 10},
        {"15 log reset", sp::command(15, 0, 0), 0},
        {"16 log read", sp::logRead(16384, 16384), 16384},
        {"5 unknown", sp::command(5, 0, 0), 0},
    };
    for (const Case& c : cases) {
        Console console;
        EXPECT_EQ(console.ask(c.packet).size(), c.replyLength) << c.name;
        // counters().commands is indexed by packet byte 1, the command type, so even type 5, which
        // gets no reply, must be counted once.
        EXPECT_EQ(console.sim.counters().commands[c.packet[1]], 1) << c.name;
    }
}

TEST(SimLogger, CommandsReadAndWriteTheLoggersState)
{
    Console console;
    // The serial number sits big-endian at memory 606 and 607; the default reads 0x9C40, which is
    // 40000.
    const auto serial = console.ask(sp::command(2, 606, 2));
    EXPECT_EQ(serial[0], 0x9C);
    EXPECT_EQ(serial[1], 0x40);

    EXPECT_EQ(console.ask(sp::command(6, 11, 150)), std::vector<std::uint8_t>{150});
    EXPECT_EQ(console.sim.parameterBlock()[11], 150);

    std::vector<std::uint8_t> params(35);
    for (std::size_t i = 0; i < params.size(); ++i)
        params[i] = static_cast<std::uint8_t>(200 - i);
    (void)console.ask(sp::writePacket(8, 0, params));
    EXPECT_EQ(console.ask(sp::command(7, 0, 35)), params);

    std::vector<std::uint8_t> block(64);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 3);
    (void)console.ask(sp::writePacket(10, 4032, block));
    // The 64-byte block written at 4032 reaches exactly to the end of the 4096-byte image (4032 +
    // 64 = 4096).
    EXPECT_EQ(console.ask(sp::command(9, 4032, 64)), block);

    const auto image = console.ask(sp::imageRead(0, 4096));
    ASSERT_EQ(image.size(), 4097u);
    // The image read answers 4097 bytes; all but the last must equal the calibration image, so the
    // block written above shows up at its offset.
    EXPECT_TRUE(std::equal(image.begin(), image.end() - 1, console.sim.calibrationImage().begin()));
    EXPECT_TRUE(std::equal(block.begin(), block.end(), image.begin() + 4032));
}

TEST(SimLogger, ClearingTroubleCodesTakesTheCodeOffTheFrames)
{
    Console console;
    console.now = 63000; // the code shows from 62 s into the drive
    EXPECT_EQ(console.ask(sp::frameRequest())[64] & 0x01, 0x01);
    // A one-byte memory write to address 496 clears the codes. It answers one byte, sets
    // troubleCodesCleared, and from then on bit 0 of byte 64 stays clear.
    EXPECT_TRUE(console.ask(sp::command(0, 496, 1)).size() == 1);
    EXPECT_TRUE(console.sim.counters().troubleCodesCleared);
    EXPECT_EQ(console.ask(sp::frameRequest())[64] & 0x01, 0x00);
}

TEST(SimLogger, LogDirectoryAgreesWithTheLogMemory)
{
    Console console;
    const auto directory = console.ask(sp::command(14, 0, 0));
    // Byte 0 of the directory, 3, matches the three logs found below. Bytes 2 and 3, 0x012C = 300,
    // match the 300 blocks of 256 bytes read back.
    EXPECT_EQ(directory, (std::vector<std::uint8_t>{3, 0, 0x01, 0x2C, 0, 0, 0, 0, 0, 0}));

    std::vector<std::uint8_t> memory;
    const std::uint32_t total = 300 * 256;
    // 76800 bytes are read in chunks no larger than 16384, the most one read accepts: four full
    // chunks and then 11264 bytes.
    for (std::uint32_t offset = 0; offset < total; offset += 16384) {
        const auto chunk
            = console.ask(sp::logRead(offset, std::min<std::uint32_t>(16384, total - offset)));
        memory.insert(memory.end(), chunk.begin(), chunk.end());
    }
    ASSERT_EQ(memory.size(), total);
    std::vector<std::size_t> logStarts{0};
    for (std::size_t b = 0; b < 300; ++b) {
        // Every 256-byte block starts with 'K'. A new log is taken to start wherever byte 4 is not
        // one more, modulo 256, than in the block before.
        EXPECT_EQ(memory[b * 256], 'K');
        if (b > 0
            && memory[b * 256 + 4] != static_cast<std::uint8_t>(memory[(b - 1) * 256 + 4] + 1))
            logStarts.push_back(b);
    }
    EXPECT_EQ(logStarts, (std::vector<std::size_t>{0, 100, 220}));

    EXPECT_TRUE(console.ask(sp::logRead(0, 16385)).empty()) << "more than 16384 bytes is refused";
    // Log reset answers nothing, and afterwards the directory reads as ten zero bytes.
    EXPECT_TRUE(console.ask(sp::command(15, 0, 0)).empty());
    EXPECT_EQ(console.ask(sp::command(14, 0, 0)), std::vector<std::uint8_t>(10, 0));
}

// Any split of the same conversation gives the same replies.
TEST(SimLogger, SplitInputGivesTheSameReplies)
{
    // One conversation of six packets is sent whole to one Console, then in fixed-size pieces to
    // fresh Consoles, all at the same clock value.
    std::vector<std::uint8_t> talk = sp::identify();
    for (const auto& p : {sp::command(13, 0, 35), sp::command(2, 606, 2), sp::frameRequest(),
             sp::writePacket(10, 5, {1, 2, 3}), sp::command(14, 0, 0)})
        talk.insert(talk.end(), p.begin(), p.end());

    Console whole;
    const auto expected = whole.ask(talk);
    // Pieces of 1 byte, 2 bytes and odd sizes force packet boundaries to fall at different places
    // inside the 35-byte blocks.
    for (const std::size_t piece : {1u, 2u, 7u, 31u, 33u}) {
        Console split;
        for (std::size_t at = 0; at < talk.size(); at += piece) {
            const std::size_t end = std::min(talk.size(), at + piece);
            split.send(std::vector<std::uint8_t>(talk.begin() + static_cast<std::ptrdiff_t>(at),
                talk.begin() + static_cast<std::ptrdiff_t>(end)));
        }
        EXPECT_EQ(split.wait(50), expected) << "pieces of " << piece;
    }
    // 3 for identify, 36 for the connect block, 3 for the serial read, 180 for the frame, 1 for
    // the write and 10 for the directory make 233 bytes.
    EXPECT_EQ(expected.size(), 3u + 36 + 3 + 180 + 1 + 10);
}

TEST(SimLogger, JunkNeverStopsTheNextRequest)
{
    std::uint32_t seed = 7;
    for (int round = 0; round < 40; ++round) {
        Console console;
        // Junk lengths grow by 97 each round, from 50 bytes up to 50 + 39 × 97 = 3833.
        std::vector<std::uint8_t> junk(static_cast<std::size_t>(50 + round * 97));
        for (auto& b : junk) {
            // A fixed-seed linear congruential step keeps the junk the same on every run; the top
            // byte of each state is used.
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
        }
        if (round % 2 == 1)
            junk.push_back(0x96); // a packet start cut short
        (void)console.ask(junk, 30);
        EXPECT_EQ(console.ask(sp::identify()), (std::vector<std::uint8_t>{4, 6, 'G'}))
            << "round " << round;
    }
    // Every one of 50000 copies of 0x96 must be counted as skipped, and a frame request sent next
    // must still get its 180 bytes.
    Console flood;
    const std::vector<std::uint8_t> starts(50000, 0x96);
    (void)flood.ask(starts, 30);
    EXPECT_EQ(flood.sim.counters().skippedBytes, 50000u);
    EXPECT_EQ(flood.ask(sp::frameRequest()).size(), 180u);
}

TEST(SimLogger, LoneKIsAFrameRequestOnlyWithQuietAroundIt)
{
    Console console;
    console.send({'K'});
    // The clock reaches 1 ms and then 2 ms after the 'K' with no reply. The frame appears by 12
    // ms, so the quiet wait falls within that span.
    EXPECT_EQ(console.wait(1).size(), 0u) << "the logger waits to see whether a block follows";
    EXPECT_EQ(console.wait(1).size(), 0u);
    EXPECT_EQ(console.wait(10).size(), 180u);

    auto cut = sp::frameRequest();
    // Only the first 20 of the 35 request bytes are sent. framesSent must stay at the one frame
    // from the lone 'K', and identify must still get its three bytes afterwards.
    cut.resize(20);
    (void)console.ask(cut, 30);
    EXPECT_EQ(console.sim.counters().framesSent, 1) << "a block cut short gets no frame";
    EXPECT_EQ(console.ask(sp::identify()).size(), 3u);
}

TEST(SimLogger, FaultsShowOnTheLine)
{
    SimOptions silent = instant();
    // After two frames the logger answers nothing. The third frame request and the identify are
    // both counted in ignoredWhileSilent.
    silent.silentAfterFrames = 2;
    Console quiet(silent);
    EXPECT_EQ(quiet.ask(sp::frameRequest()).size(), 180u);
    EXPECT_EQ(quiet.ask(sp::frameRequest()).size(), 180u);
    EXPECT_TRUE(quiet.ask(sp::frameRequest()).empty());
    EXPECT_TRUE(quiet.ask(sp::identify()).empty());
    EXPECT_EQ(quiet.sim.counters().ignoredWhileSilent, 2);

    SimOptions lengths = instant();
    lengths.shortFrameBytes = 10;
    lengths.surplusBytes = 4;
    // 180 − 10 + 4 = 174 bytes: the frame loses 10 bytes and gains 4.
    EXPECT_EQ(Console(lengths).ask(sp::frameRequest()).size(), 174u);

    SimOptions junk = instant();
    junk.junkEveryNthReply = 2;
    Console noisy(junk);
    // With junk on every second reply, the second identify gets three extra bytes in front of the
    // true reply 4, 6, 'G'.
    EXPECT_EQ(noisy.ask(sp::identify()).size(), 3u);
    const auto second = noisy.ask(sp::identify());
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(std::vector<std::uint8_t>(second.begin() + 3, second.end()),
        (std::vector<std::uint8_t>{4, 6, 'G'}));

    SimOptions slow = instant();
    slow.slowReplyMs = 300;
    Console late(slow);
    // A 300 ms delay means nothing is ready after 250 ms; after 60 ms more, 310 ms in all, the
    // three bytes have come.
    EXPECT_TRUE(late.ask(sp::identify(), 250).empty());
    EXPECT_EQ(late.wait(60).size(), 3u);

    SimOptions readback = instant();
    readback.badReadback = true;
    // With badReadback set, reading the block back gives different bytes, while calibrationImage()
    // still holds what was written.
    Console stubborn(readback);
    const std::vector<std::uint8_t> block(64, 0x42);
    (void)stubborn.ask(sp::writePacket(10, 0, block));
    EXPECT_NE(stubborn.ask(sp::command(9, 0, 64)), block);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), stubborn.sim.calibrationImage().begin()))
        << "the write itself is kept";
}

} // namespace
} // namespace th
