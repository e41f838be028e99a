#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace th {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBandOrange{255, 128, 0};
inline constexpr Rgb kBandRed{255, 0, 0};
inline constexpr Rgb kBandGrey{128, 128, 128};

// A gauge's background: the system's button-face colour, or red while the knock warning holds.
enum class FaceBackground : std::uint8_t { ButtonFace, Red };

// A coloured part of the scale. The widget draws the part of [start, end] that lies inside the
// gauge's range; a band that starts at or above its end (a red line near the top, the injector
// band of a slow engine) shows nothing.
struct ScaleBand {
    float start = 0.0f;
    float end = 0.0f;
    Rgb color;
    friend bool operator==(const ScaleBand&, const ScaleBand&) = default;
};

// A text drawn on the face, held in place so that refreshing it never allocates.
struct FaceText {
    std::array<char, 32> chars{};
    std::size_t length = 0;

    [[nodiscard]] std::string_view View() const { return {chars.data(), length}; }
};

// What one needle gauge shows: the widget copies this and draws nothing of its own.
struct GaugeFace {
    static constexpr std::size_t kMaxBands = 2;

    float min = 0.0f;
    float max = 1.0f;
    float value = 0.0f; // the needle
    FaceText text; // value text
    FaceText text2; // second line (Gauge8's injector duty), empty elsewhere
    std::string_view caption;
    // The value text at the ends of the range and the second line at its widest, set with the
    // range: the face is laid out to hold them.
    FaceText textAtMin;
    FaceText textAtMax;
    FaceText text2Widest;
    std::array<ScaleBand, kMaxBands> bandStore{};
    std::size_t bandCount = 0;
    FaceBackground background = FaceBackground::ButtonFace;

    [[nodiscard]] std::span<const ScaleBand> Bands() const { return {bandStore.data(), bandCount}; }
};

} // namespace th
