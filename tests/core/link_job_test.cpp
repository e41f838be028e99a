// Long reads as jobs through the link, on the paced simulated logger and virtual time.
#include "link/block_read_job.h"
#include "link/link.h"

#include "fake_port.h"
#include "sim/paced_line.h"
#include "sim/sim_serial_port.h"

#include <gtest/gtest.h>

#include <vector>

namespace th {
namespace {

using linktest::kTickMs;
// The fixed lead every chunk's wait gets on top of its wire time.
constexpr int kLeadMs = 50;

// Keeps every progress count and every result in order, so tests can check that they only rise and
// that there is exactly one end.
struct JobLog final : JobObserver {
    void jobProgress(int processed, int) override { progress.push_back(processed); }
    void jobFinished(JobResult result) override { results.push_back(result); }
    std::vector<int> progress;
    std::vector<JobResult> results;
};

// The simulated serial port runs on the virtual clock, so wire times advance only with ticks. link
// is declared last because it is built from references to the members above. onReview does what a
// Review does: Review mode, then ResetForReview.
struct JobRig {
    VirtualClock clock;
    linktest::FakePump pump;
    SimSerialPort port{SimOptions{}, clock, pump};
    linktest::RecordingShell shell;
    Settings settings;
    linktest::RecordingHooks hooks;
    CalibrationState calibration;
    Link link{port, clock, shell, settings, hooks, calibration};

    JobRig()
    {
        hooks.currentMode = OperatingMode::Review;
        hooks.onReview = [this] {
            hooks.currentMode = OperatingMode::Review;
            link.ResetForReview();
        };
    }
    // Advances the clock one tick before polling, so each poll sees the line's progress over that
    // tick.
    void tick()
    {
        clock.advance(kTickMs);
        link.PollLogger();
    }
};

// A job whose chunk commands are type 16, carrying the chunk's offset and length, filling into.
BlockReadJob LogRead(std::span<std::uint8_t> into)
{
    return BlockReadJob(
        [](CommandBuffer& buffer, std::uint32_t offset, std::uint32_t length) {
            return BuildCommand(buffer, 16, offset, length);
        },
        into, kLeadMs);
}

TEST(LinkJob, ChunkedReadCompletesAtItsWireTimeWithProgressEveryChunk)
{
    JobRig rig;
    std::vector<std::uint8_t> memory(2 * BlockReadJob::kMaxChunk);
    BlockReadJob job = LogRead(memory);
    JobLog log;
    ASSERT_EQ(rig.link.StartJob(job, log), PortResult::Open);
    const std::uint32_t start = rig.clock.nowMs();
    // While a job runs, a second job and any direct command are both refused as busy.
    EXPECT_EQ(rig.link.StartJob(job, log), PortResult::Busy) << "one job at a time";
    CommandBuffer buffer;
    EXPECT_EQ(rig.link.SendCommand(buffer.data(), BuildCommand(buffer, 14, 0, 0), {}, 10), kBusy);
    std::uint32_t finished = 0;
    for (int i = 0; i < 200 && log.results.empty(); ++i) {
        rig.tick();
        finished = rig.clock.nowMs();
    }
    ASSERT_EQ(log.results, std::vector<JobResult>{JobResult::Done});
    EXPECT_FALSE(rig.link.jobRunning());
    // The command and the chunk both go at 115200 baud.
    const std::uint32_t chunkLine = WireTimeMs(32) + SimOptions{}.replyLatencyMs
        + static_cast<std::uint32_t>(BlockReadJob::kMaxChunk * PacedLine::kByteNs / 1000000);
    // Two chunks must take at least two chunk times, and at most one tick longer each.
    EXPECT_GE(finished - start, 2 * chunkLine) << "not before the line allows";
    EXPECT_LE(finished - start, 2 * (chunkLine + kTickMs))
        << "each chunk as soon as it is on the line, seen at the next tick";
    // Every 256-byte block of the read memory must begin with 'K', so each chunk landed at its own
    // offset.
    for (std::size_t at = 0; at < memory.size(); at += 256)
        ASSERT_EQ(memory[at], 'K') << "block " << at / 256;

    const auto inChunk = [&log](int from, int to) {
        return std::count_if(
            log.progress.begin(), log.progress.end(), [&](int p) { return p > from && p <= to; });
    };
    // At least one progress report falls inside each chunk, and the reports never go down.
    EXPECT_GE(inChunk(0, BlockReadJob::kMaxChunk), 1);
    EXPECT_GE(inChunk(BlockReadJob::kMaxChunk, 2 * BlockReadJob::kMaxChunk), 1);
    EXPECT_TRUE(std::is_sorted(log.progress.begin(), log.progress.end()));
    EXPECT_TRUE(rig.hooks.calls.empty()) << "the job's steps took the ticks' place";
}

TEST(LinkJob, ReviewCancelsAndTheNextTickPollsNormally)
{
    JobRig rig;
    std::vector<std::uint8_t> memory(8 * BlockReadJob::kMaxChunk);
    BlockReadJob job = LogRead(memory);
    JobLog log;
    ASSERT_EQ(rig.link.StartJob(job, log), PortResult::Open);
    for (int i = 0; i < 3; ++i)
        rig.tick();
    ASSERT_TRUE(log.results.empty());
    // The Review reports Cancelled within the call, ends the job and closes the port.
    rig.hooks.onReview();
    EXPECT_EQ(log.results, std::vector<JobResult>{JobResult::Cancelled});
    EXPECT_FALSE(rig.link.jobRunning());
    EXPECT_FALSE(rig.port.isOpen());

    ASSERT_EQ(linktest::OpenPortByTicks(rig.link, [&rig] { rig.tick(); }), PortResult::Open);
    rig.hooks.currentMode = OperatingMode::Monitoring;
    for (int i = 0; i < 40; ++i)
        rig.tick();
    EXPECT_TRUE(rig.link.state().connected);
    EXPECT_GT(rig.hooks.frames.size(), 20u) << "polling as usual";
    // The later polling adds no second end for the cancelled job.
    EXPECT_EQ(log.results.size(), 1u) << "exactly one end";
}

TEST(LinkJob, AChunkThatStopsComingFails)
{
    JobRig rig;
    std::vector<std::uint8_t> memory(BlockReadJob::kMaxChunk);
    BlockReadJob job(
        [](CommandBuffer& buffer, std::uint32_t, std::uint32_t) {
            return BuildCommand(buffer, 17, 0, 0); // refused type: nothing answers
        },
        memory, kLeadMs);
    JobLog log;
    // The port is opened first so that the job's wait starts when StartJob returns.
    ASSERT_EQ(linktest::OpenPortByTicks(rig.link, [&rig] { rig.tick(); }),
        PortResult::Open); // the job starts at once
    ASSERT_EQ(rig.link.StartJob(job, log), PortResult::Open);
    const std::uint32_t start = rig.clock.nowMs();
    for (int i = 0; i < 100 && log.results.empty(); ++i)
        rig.tick();
    EXPECT_EQ(log.results, std::vector<JobResult>{JobResult::Failed});
    // Its own wait: the lead and the chunk's time on the wire at 115200 baud, not 500 ms.
    const std::uint32_t wait = kLeadMs + WireTimeMs(32 + BlockReadJob::kMaxChunk);
    EXPECT_GT(rig.clock.nowMs() - start, wait);
    EXPECT_LE(rig.clock.nowMs() - start, wait + kTickMs);
}

} // namespace
} // namespace th
