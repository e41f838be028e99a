#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace th {

inline constexpr int kGaugeCount = 11;

// Where a face text goes, from the gauge's centre (cx, cy) and radius r: the text's top-left
// corner is at x = cx + dx (minus the text's width where subtractWidth is set), y = cy + ry * r.
// All face texts are black, bold and drawn without background; fontSize 0 keeps the face font.
struct TextAnchor {
    float dx = 0.0f;
    float ry = 0.0f;
    bool subtractWidth = false;
    int fontSize = 0;
};

struct TextPoint {
    float x = 0.0f;
    float y = 0.0f;
};

[[nodiscard]] TextPoint PlaceText(
    const TextAnchor& anchor, float cx, float cy, float r, float textWidth);

struct FaceLayout {
    TextAnchor value;
    TextAnchor caption;
    TextAnchor second; // Gauge8's duty line only
};

// The fixed description of one gauge. Gauges 3, 6, 8, 10 and 11 change part of it by rule
// (GaugePanel); the table holds their usual form.
struct GaugeDef {
    std::string_view objectName;
    float min;
    float max;
    int decimals;
    std::string_view unit;
    std::string_view caption;
    FaceLayout layout;
};

// Gauge1 ... Gauge11 in order.
[[nodiscard]] std::span<const GaugeDef, kGaugeCount> GaugeDefs();
// number 1 ... 11.
[[nodiscard]] const GaugeDef& GaugeDefOf(int number);

// Gauge3 in its intake air setting (O2GaugeSetting 1).
inline constexpr GaugeDef kGauge3Air{"Gauge3", 0.0f, 160.0f, 1, " deg", "IAT", {}};
// Gauge6's unit below 0 (inches of mercury).
inline constexpr std::string_view kBoostVacuumUnit = "in";
// Gauge8's second line: the injector duty.
inline constexpr int kDutyDecimals = 1;
inline constexpr std::string_view kDutyUnit = "%";
// Gauges 1 and 2 show this instead of the value text while the needle is at 0.
inline constexpr std::string_view kZeroFaceText = "000";

// The custom gauge (Gauge11) choices, items of PopupMenu1 with Tags 0-4.
enum class CustomGaugeChoice : int { Lv8 = 0, Coolant = 1, Blm = 2, Int = 3, AfrCorrection = 4 };
inline constexpr int kCustomChoiceCount = 5;

struct CustomChoiceDef {
    int tag;
    std::string_view menuText;
    float min;
    float max;
    int decimals;
    std::string_view unit;
    std::string_view caption;
};

[[nodiscard]] std::span<const CustomChoiceDef, kCustomChoiceCount> CustomChoiceDefs();
// An unknown choice reads as choice 0.
[[nodiscard]] const CustomChoiceDef& CustomChoiceOf(int choice);

} // namespace th
