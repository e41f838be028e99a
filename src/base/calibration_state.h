#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace th {

inline constexpr int kCalImageSize = 4096;
inline constexpr int kParamBlockSize = 35;
inline constexpr int kCalBlockSize = 8192;
// What a calibration read delivers: the image, then the parameter block.
inline constexpr int kCalReadSize = kCalImageSize + kParamBlockSize;

// Where a changed byte stands on its way into the logger.
enum class ChangeState : std::uint8_t {
    None, // not changed since the calibration was adopted, or long confirmed
    Queued, // waits in the console for its turn
    Sent, // handed to the link, its acknowledgement not yet come
    Acknowledged, // the logger answered the write; its read-back is to come
    Verified, // read back equal
    NotConfirmed, // see ChangeWhy
};

enum class ChangeWhy : std::uint8_t {
    None,
    NotSent, // the write never went out (replaced, refused, the link stopped)
    Unanswered, // sent, the logger did not answer
    ReadBackDiffers, // the logger holds another value (ChangeMark::readBack)
    ReadBackUnanswered, // the logger answered the write but never its read-back
};

struct ChangeMark {
    ChangeState state = ChangeState::None;
    ChangeWhy why = ChangeWhy::None;
    std::uint8_t sent = 0; // the byte the write carried
    std::uint8_t readBack = 0; // what the logger held when it read back different
};

// The changes the logger has not confirmed (the window shows them, the logger may not hold
// them), and where every changed image byte and parameter stands.
struct UnconfirmedMarks {
    std::bitset<kCalImageSize> image;
    std::bitset<kParamBlockSize> params;
    bool memory = false;
    std::array<ChangeMark, kCalImageSize> imageChanges{};
    std::array<ChangeMark, kParamBlockSize> paramChanges{};

    void clear()
    {
        image.reset();
        params.reset();
        memory = false;
        imageChanges.fill({});
        paramChanges.fill({});
    }
};

// The calibration the tune window holds: the 8192-byte block (image, parameter block, zeros),
// the working parameter block, whether a calibration is held at all, and the marks of changes
// not confirmed.
struct CalibrationState {
    std::array<std::uint8_t, kCalBlockSize> calBlock{};
    std::array<std::uint8_t, kParamBlockSize> paramBlock{};
    bool calLoaded = false;
    UnconfirmedMarks unconfirmed;

    // The one way to replace the calibration wholesale (a connect, the Tune button, a
    // download, an upload, a log load, the firmware launch): block goes to the start of the
    // calBlock, params (when given) to the working parameter block. The marks described the
    // calibration before and go with it.
    void adopt(std::span<const std::uint8_t> block, std::span<const std::uint8_t> params = {},
        bool held = true)
    {
        std::copy_n(
            block.begin(), std::min<std::size_t>(block.size(), calBlock.size()), calBlock.begin());
        std::copy_n(params.begin(), std::min<std::size_t>(params.size(), paramBlock.size()),
            paramBlock.begin());
        calLoaded = held;
        unconfirmed.clear();
    }
};

} // namespace th
