// A frame with one to three stray bytes beside it: ahead of it (line noise, which shifts every
// field) or after it (surplus). The link hands on the frame the logger served either way,
// whatever the logger's clock reads.
#include "fake_port.h"

#include <gtest/gtest.h>

#include <string>

namespace th {
namespace {

using linktest::Bytes;
using linktest::LinkRig;

constexpr std::size_t kFrameBytes = 180;

// A logger whose clock started startMs before the console's and which stamps each frame as its
// request comes. Every fourth frame has `stray` bytes of noise beside it. Its frames begin as
// the simulated logger's do ('K', three zeros, a running counter), unless mimicMs is set: then
// bytes 2-4 hold what, read three bytes on, is a time mimicMs past the frame's own.
struct TimedLogger {
    std::uint32_t startMs = 0;
    int stray = 0;
    bool ahead = true;
    std::int32_t mimicMs = 0;
    std::vector<Bytes> served;

    Bytes frame(std::uint32_t time)
    {
        const auto counter = static_cast<std::uint8_t>(served.size());
        Bytes f(kFrameBytes);
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = static_cast<std::uint8_t>(i * 7 + counter);
        f[0] = 'K';
        f[1] = f[2] = f[3] = 0;
        f[4] = counter;
        for (std::size_t i = 0; i < 4; ++i)
            f[5 + i] = static_cast<std::uint8_t>(time >> (24 - 8 * i));
        if (mimicMs != 0) {
            const std::uint32_t mimic = (time + static_cast<std::uint32_t>(mimicMs)) >> 8;
            for (std::size_t i = 0; i < 3; ++i)
                f[2 + i] = static_cast<std::uint8_t>(mimic >> (16 - 8 * i));
        }
        served.push_back(f);
        if (served.size() % 4 == 0) {
            const Bytes noise(static_cast<std::size_t>(stray), 0xA5);
            f.insert(ahead ? f.begin() : f.end(), noise.begin(), noise.end());
        }
        return f;
    }
};

struct Case {
    std::uint32_t startMs;
    int stray;
    bool ahead;
    std::int32_t mimicMs;
};

std::string Name(const Case& c)
{
    return "logger clock at " + std::to_string(c.startMs) + ", " + std::to_string(c.stray)
        + (c.ahead ? " bytes ahead" : " bytes after") + ", mimic " + std::to_string(c.mimicMs);
}

TEST(LinkFrameAlign, StrayBytesAheadOrAfterNeverShiftAFrame)
{
    constexpr std::uint32_t kNearZero = 0;
    constexpr std::uint32_t kFiveHours = 5 * 3600 * 1000;
    constexpr std::uint32_t kWrapsSoon = 0xFFFFFFFFu - 2000; // the clock wraps during the run
    std::vector<Case> cases;
    for (const std::uint32_t start : {kNearZero, kFiveHours, kWrapsSoon}) {
        for (int stray = 1; stray <= 3; ++stray) {
            cases.push_back({start, stray, true, 0});
            cases.push_back({start, stray, false, 0});
        }
        // Noise ahead that makes the shifted frame's time follow the last frame's closely.
        cases.push_back({start, 3, true, 300});
        cases.push_back({start, 3, true, 2000});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c));
        LinkRig rig({3, 0, 'G'});
        TimedLogger logger{c.startMs, c.stray, c.ahead, c.mimicMs, {}};
        rig.port.responder = [&](int, std::span<const std::uint8_t> in) {
            if (in[0] == 'K' && in.size() == kFrameRequestSize)
                return logger.frame(c.startMs + rig.clock.nowMs());
            return rig.logger.respond(in);
        };
        rig.tick(80);
        ASSERT_GE(rig.hooks.frames.size(), 70u);
        for (std::size_t k = 0; k < rig.hooks.frames.size(); ++k) {
            Bytes expected = logger.served[k];
            expected[0] = 0;
            ASSERT_EQ(rig.hooks.frames[k], expected) << "frame " << k;
        }
    }
}

} // namespace
} // namespace th
