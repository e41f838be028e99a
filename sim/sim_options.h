#pragma once

#include "sim/replay_log.h"
#include "sim/true_ve.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace th {

// How the simulated logger identifies itself, how it talks, and which faults it shows.
struct SimOptions {
    std::uint16_t serialNumber = 40000;
    std::uint8_t versionMajor = 4;
    std::uint8_t versionMinor = 6;
    std::uint8_t frameType = 'G'; // 'P': 123-byte frames, 'G': 180-byte frames
    // Replies trickle out at 115200 baud, 10 bits a byte; otherwise they arrive whole.
    bool paced = true;
    int replyLatencyMs = 1;
    // Onboard logs stored at power-on, as a block count each.
    std::vector<int> onboardLogs{100, 120, 80};

    // Faults.
    int silentAfterFrames = -1; // answers nothing after this many frames; negative: never
    int shortFrameBytes = 0; // every frame loses this many trailing bytes
    int surplusBytes = 0; // stray bytes after every frame
    int junkEveryNthReply = 0; // a few stray bytes before every n-th reply; 0: never
    int slowReplyMs = 0; // extra delay before every reply
    bool badReadback = false; // image block reads never match what was written
    int corruptReadbackAt = 0; // this image block read (counted from 1) does not match; 0: none
    // An image write that covers this address is not acted on and not answered; negative: none.
    int refuseImageWriteAt = -1;
    // An image write that covers this address is answered, but stores that byte plus one.
    int alterImageWriteAt = -1;

    // A saved log served in place of the scripted drive; its serial number and calibration
    // block stand in for the ones above.
    ReplaySettings replay{};

    // An engine whose mixture follows the calibration's VE against this true VE; none: the
    // scripted drive's own mixture.
    std::optional<TrueVe> trueVe{};
    // The drive that covers the map (CoveringDrive) instead of the scripted one.
    bool coveringDrive = false;

    // Told of every frame as it is sent, before any stray bytes; none: nobody is told.
    std::function<void(const std::uint8_t* frame, std::size_t n)> frameSent{};
};

} // namespace th
