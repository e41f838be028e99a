// A saved log served again by the simulated logger: what is refused, which record answers a
// request at which moment, and whose serial number and calibration the logger gives.
#include "demo_log.h"
#include "file_bytes.h"

#include "logfile/log_header.h"
#include "logfile/log_writer.h"
#include "sim/drive_script.h"
#include "sim/frame_composer.h"
#include "sim/logger_sim.h"
#include "sim/replay_log.h"
#include "sim/sim_arguments.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;
using filetest::WriteAll;

// Record i carries time 1000 + 50 × i ms, so four records run from 1000 to 1150 ms.
constexpr std::uint32_t kFirstMs = 1000;
constexpr std::uint32_t kGapMs = 50;

// Records a gap apart, each marked in byte 20 with its index.
std::vector<std::uint8_t> Records(int count)
{
    // Each record is 128 bytes. Byte 0 is left zero, as the loader requires. The time goes
    // big-endian into bytes 5 to 8, and byte 127 is set to 0xEE.
    std::vector<std::uint8_t> records(static_cast<std::size_t>(count) * 128, 0);
    for (int i = 0; i < count; ++i) {
        std::uint8_t* r = records.data() + i * 128;
        const std::uint32_t t = kFirstMs + kGapMs * static_cast<std::uint32_t>(i);
        r[5] = static_cast<std::uint8_t>(t >> 24);
        r[6] = static_cast<std::uint8_t>(t >> 16);
        r[7] = static_cast<std::uint8_t>(t >> 8);
        r[8] = static_cast<std::uint8_t>(t);
        r[20] = static_cast<std::uint8_t>(i);
        r[127] = 0xEE;
    }
    return records;
}

class SimReplay : public ::testing::Test {
protected:
    // The process id goes into the directory name, so test processes running at once never share
    // or delete each other's files.
    SimReplay()
        : dir(fs::temp_directory_path() / ("th_replay_" + std::to_string(::getpid())))
    {
        fs::create_directories(dir);
    }
    ~SimReplay() override
    {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A log as the console writes it: serial 1234, a calibration block when asked.
    fs::path WriteLog(const std::string& name, int records, bool calibration)
    {
        LogHeader header = LogHeader::Initial();
        header.SetSerial(1234);
        header.SetCalibrationFlag(calibration);
        std::vector<std::uint8_t> block;
        if (calibration) {
            block.assign(8192, 0);
            // 0xAB at the start of the image and 0xCD at offset 4096 are the markers later
            // expected from calibrationImage()[0] and parameterBlock()[0].
            block[0] = 0xAB;
            block[4096] = 0xCD; // the parameter block follows the image
        }
        const fs::path path = dir / name;
        EXPECT_TRUE(WriteLogFile(path, header, block, Records(records)).ok);
        return path;
    }

    fs::path dir;
};

TEST_F(SimReplay, RefusesWhatIsNotAWholeLog)
{
    // A log file here is a 1024-byte header, then the 8192-byte calibration block, then 128-byte
    // records. Each cut ends inside one of these parts.
    const std::vector<std::uint8_t> good = filetest::ReadAll(WriteLog("good.dat", 3, true));
    const auto cut = [&](std::size_t n) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n));
    };
    std::vector<std::uint8_t> flagTwo = good;
    flagTwo[65] = 2;
    std::vector<std::uint8_t> markedRecord = good;
    // Offset 1024 + 8192 + 128 is byte 0 of the second record, which the message calls record 2,
    // so records are counted from 1 there.
    markedRecord[1024 + 8192 + 128] = 'K';
    const std::string text(2000, 'x');
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty.dat", {}, "shorter than a log header (0 of 1024"},
        {"header.dat", cut(600), "shorter than a log header (600 of 1024"},
        {"calibration.dat", cut(1024 + 5000), "ends inside its calibration block"},
        {"record.dat", cut(good.size() - 20), "ends inside a frame record"},
        {"noframes.dat", cut(1024 + 8192), "holds no frames to replay"},
        {"text.dat", {text.begin(), text.end()}, "not a log: header byte 64"},
        {"flag.dat", flagTwo, "not a log: header byte 65"},
        {"record0.dat", markedRecord, "not a log: record 2 does not start with 0"},
    };
    // Every bad file must give a null log and an error that starts with the file name and contains
    // the expected reason.
    for (const auto& c : cases) {
        WriteAll(dir / c.name, c.bytes);
        const ReplayLoad load = LoadReplayLog(dir / c.name);
        EXPECT_EQ(load.log, nullptr) << c.name;
        EXPECT_NE(load.error.find(c.says), std::string::npos) << c.name << ": " << load.error;
        EXPECT_EQ(load.error.find(c.name), 0u) << "names the file: " << load.error;
    }
    // Past the store's 100000 records the replay serves the first 100000 and says so.
    std::vector<std::uint8_t> over = cut(1024 + 8192);
    // The header and block are followed by 100001 zero records. The loader must keep 100000 of
    // them and explain why in note.
    over.resize(over.size() + 100001 * 128, 0);
    WriteAll(dir / "over.dat", over);
    const ReplayLoad big = LoadReplayLog(dir / "over.dat");
    ASSERT_NE(big.log, nullptr) << big.error;
    EXPECT_EQ(big.log->recordCount(), 100000u);
    EXPECT_NE(big.log->note.find("more than 100000 frames"), std::string::npos) << big.log->note;
    const ReplayLoad missing = LoadReplayLog(dir / "missing.dat");
    EXPECT_EQ(missing.log, nullptr);
    EXPECT_NE(missing.error.find("Could not open missing.dat"), std::string::npos);
    EXPECT_NE(LoadReplayLog(dir / "good.dat").log, nullptr);
}

// The log's serial 1234 = 0x04D2 becomes the logger's serial number. It shows in memory as 4 at
// 606 and 210 at 607.
TEST_F(SimReplay, TheLoggerTakesTheLogsSerialAndCalibration)
{
    SimOptions options;
    options.replay.log = LoadReplayLog(WriteLog("cal.dat", 3, true)).log;
    ASSERT_NE(options.replay.log, nullptr);
    const LoggerSim logger(options);
    EXPECT_EQ(logger.options().serialNumber, 1234);
    EXPECT_EQ(logger.memoryByte(606), 1234 >> 8);
    EXPECT_EQ(logger.memoryByte(607), 1234 & 0xFF);
    EXPECT_EQ(logger.calibrationImage()[0], 0xAB);
    EXPECT_EQ(logger.parameterBlock()[0], 0xCD);

    // A log without a calibration block still gives its serial, while image and parameters stay
    // the simulator's defaults.
    SimOptions bare;
    bare.replay.log = LoadReplayLog(WriteLog("bare.dat", 3, false)).log;
    ASSERT_NE(bare.replay.log, nullptr);
    const LoggerSim plain(bare);
    EXPECT_EQ(plain.calibrationImage(), defaultCalibrationImage()) << "no block: the simulator's";
    EXPECT_EQ(plain.parameterBlock(), defaultParameterBlock());
    EXPECT_EQ(plain.options().serialNumber, 1234);
}

// The record index and frame time each request gets, requests every 40 ms from 5000 ms.
struct Served {
    int index;
    std::uint32_t timeMs;
    friend bool operator==(const Served&, const Served&) = default;
};

// Asks for frames at 5000 + k × everyMs and stops at the first empty answer. The record index
// comes from byte 20 and the time from bytes 5 to 8. The first request, at 5000, always gets
// record 0, so the replay's timeline starts at the cursor's first request, not at clock zero.
std::vector<Served> Serve(ReplayCursor& cursor, int requests, std::uint32_t everyMs)
{
    std::vector<Served> out;
    for (int k = 0; k < requests; ++k) {
        const auto frame = cursor.frameAt(5000 + static_cast<std::uint64_t>(k) * everyMs, 'G');
        if (!frame)
            break;
        const std::uint32_t t = std::uint32_t{(*frame)[5]} << 24 | std::uint32_t{(*frame)[6]} << 16
            | std::uint32_t{(*frame)[7]} << 8 | (*frame)[8];
        out.push_back({(*frame)[20], t});
    }
    return out;
}

// At speed 2, a request 50 ms later lands 100 ms into the log, so record 2 (1100 ms) follows
// record 0. The next request, 200 ms into the log, is past the last record at 150 ms, so a single
// replay ends there.
TEST_F(SimReplay, RecordsComeAtTheLogsPaceScaledBySpeed)
{
    const auto log = LoadReplayLog(WriteLog("pace.dat", 4, false)).log; // 1000 .. 1150 ms
    ASSERT_NE(log, nullptr);
    const struct {
        double speed;
        bool loop;
        std::uint32_t everyMs;
        std::vector<Served> served;
    } cases[] = {
        {1, false, 50, {{0, 1000}, {1, 1050}, {2, 1100}, {3, 1150}}},
        {2, false, 50, {{0, 1000}, {2, 1100}}},
        {0.5, false, 40,
            {{0, 1000}, {0, 1000}, {1, 1050}, {1, 1050}, {2, 1100}, {2, 1100}, {2, 1100}, {3, 1150},
                {3, 1150}}},
        // One pass lasts 200 ms (three gaps and one back to the start): the clock counts on.
        {1, true, 50, {{0, 1000}, {1, 1050}, {2, 1100}, {3, 1150}, {0, 1200}, {1, 1250}}},
    };
    for (const auto& c : cases) {
        const int more = static_cast<int>(c.served.size()) + 2;
        ReplayCursor cursor({log, c.speed, c.loop});
        // The first cursor is asked for two frames more than expected. Only a looping replay can
        // answer all of them.
        const bool goesOn = Serve(cursor, more, c.everyMs).size() == static_cast<std::size_t>(more);
        EXPECT_EQ(goesOn, c.loop) << "a single replay ends after its last record, speed "
                                  << c.speed;
        // A fresh cursor is needed because the first one has already been moved on by its
        // requests.
        ReplayCursor again({log, c.speed, c.loop});
        const auto served = Serve(again, static_cast<int>(c.served.size()), c.everyMs);
        EXPECT_EQ(served, c.served) << "speed " << c.speed << (c.loop ? " looped" : "");
        // Right after serving exactly the expected records, even a single replay whose last record
        // was just served is not yet finished.
        EXPECT_EQ(again.finished(), false);
    }
}

TEST_F(SimReplay, TheFrameIsTheRecordAndIdleBeyondIt)
{
    const auto log = LoadReplayLog(WriteLog("layout.dat", 2, false)).log;
    ASSERT_NE(log, nullptr);
    // The long frame is 'K' followed by record bytes 1 to 127. From byte 128 on it matches a frame
    // composed from the drive script's state at time 0.
    const std::vector<std::uint8_t> record(log->records.begin(), log->records.begin() + 128);
    const std::vector<std::uint8_t> idle = composeFrame(DriveScript::stateAt(0), 1000, 0, 'G');
    ReplayCursor g({log, 1, false});
    const auto longFrame = g.frameAt(0, 'G');
    ASSERT_TRUE(longFrame);
    ASSERT_EQ(longFrame->size(), kLongFrameLength);
    EXPECT_EQ((*longFrame)[0], 'K');
    EXPECT_TRUE(std::equal(record.begin() + 1, record.end(), longFrame->begin() + 1));
    EXPECT_TRUE(std::equal(idle.begin() + 128, idle.end(), longFrame->begin() + 128));

    // The 'P' frame is shorter than a record, so every byte after the leading one is taken from
    // the record.
    ReplayCursor p({log, 1, false});
    const auto shortFrame = p.frameAt(0, 'P');
    ASSERT_TRUE(shortFrame);
    ASSERT_EQ(shortFrame->size(), kShortFrameLength);
    EXPECT_TRUE(std::equal(shortFrame->begin() + 1, shortFrame->end(), record.begin() + 1));
}

// On virtual time every request comes when the console's tick is due, so the console records
// a replay of its own log record for record, time stamps included: at the log's pace each
// record once, at half speed each for two polls.
TEST_F(SimReplay, TheConsoleRecordsAReplayOfItsOwnLogRecordForRecord)
{
    const fs::path log = dir / "demo.dat";
    const linktest::Records original = linktest::SaveDemoLog(log);
    ASSERT_GT(original.size(), 60u);
    for (const double speed : {1.0, 0.5}) {
        SCOPED_TRACE(speed);
        VirtualClock clock;
        NullEventPump pump;
        linktest::QuietShell shell;
        linktest::QuietSound sound;
        linktest::QuietSessionView view;
        SimOptions options;
        options.replay = {LoadReplayLog(log).log, speed, false};
        ASSERT_NE(options.replay.log, nullptr);
        SimSerialPort port(options, clock, pump);
        ConsoleCore core({port, clock, shell, sound, view}, dir / "replay.INI");
        core.session.ReadSettings(true);
        core.session.ReviewCommand();
        core.session.MonitorCommand();
        // Each tick polls the logger once and then moves virtual time on 55 ms, so the requests
        // follow the console's own pace.
        const auto tick = [&] {
            core.link.PollLogger();
            clock.advance(55);
        };
        // Ticks until four frames have arrived, giving up after 200 ticks.
        for (int i = 0; i < 200 && core.link.state().framesReceived < 4; ++i)
            tick();
        // Recording from the fourth frame takes the ring's frames, the log's first, along.
        core.session.RecordCommand();
        ASSERT_EQ(core.session.mode(), OperatingMode::Recording);
        // After its last record the logger falls silent and the console gives up the link.
        for (int i = 0; i < 1000 && core.session.mode() == OperatingMode::Recording; ++i)
            tick();
        EXPECT_EQ(core.link.state().loggerSerial, int{linktest::kDemoSerial});
        const linktest::Records again = linktest::StoreRecords(core);
        // At the log's pace each record is stored once. At half speed the count is 2n − 1, for
        // example 121 for 61 records.
        EXPECT_EQ(again.size(), speed == 1.0 ? original.size() : 2 * original.size() - 1);
        EXPECT_TRUE(linktest::WithoutRepeats(again) == original);
    }
}

TEST(SimReplayArguments, ReplaySpeedAndLoop)
{
    const SimArguments a = parseSimArguments({"--replay", "run.dat", "--speed", "2.5", "--loop"});
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.replayPath, "run.dat");
    EXPECT_EQ(a.options.replay.speed, 2.5);
    EXPECT_TRUE(a.options.replay.loop);
    const SimArguments defaults = parseSimArguments({});
    EXPECT_EQ(defaults.replayPath, "");
    EXPECT_EQ(defaults.options.replay.speed, 1.0);
    EXPECT_FALSE(defaults.options.replay.loop);
    // Refused: a missing or empty path, speeds of 0, −1 or 101, and the texts "fast", "nan" and
    // "1e1". The last is refused even though it names 10.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--replay"}, {"--replay", ""},
             {"--replay", "a.dat", "--speed", "0"}, {"--replay", "a.dat", "--speed", "-1"},
             {"--replay", "a.dat", "--speed", "101"}, {"--replay", "a.dat", "--speed", "fast"},
             {"--replay", "a.dat", "--speed", "nan"}, {"--replay", "a.dat", "--speed", "1e1"}})
        EXPECT_NE(parseSimArguments(args).error, "") << args[0] << " " << args.back();
    // The pace of a replay means nothing without one.
    EXPECT_EQ(parseSimArguments({"--speed", "2"}).error, "--speed needs --replay FILE.dat");
    EXPECT_EQ(parseSimArguments({"--loop"}).error, "--loop needs --replay FILE.dat");
}

} // namespace
} // namespace th
