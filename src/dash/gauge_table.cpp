/*
 * Holds the constant description of every needle gauge and of every custom gauge choice, with
 * lookups by number and the placement of a face text. GaugeDefOf checks its bounds, while
 * CustomChoiceOf falls back to choice 0 for any unknown choice.
 */
#include "dash/gauge_table.h"

namespace th {
namespace {

// The large read-out of gauges 1 and 2: font size 18, its right edge 30 to the right of the centre
// because the text's width is subtracted.
constexpr TextAnchor kBigValue{30.0f, 0.7f, true, 18};

constexpr TextAnchor Value(float dx)
{
    // A value text has its left edge at dx and sits 0.7 radii below the centre.
    return {dx, 0.7f, false, 0};
}

constexpr TextAnchor Caption(float dx, float ry = -0.32f)
{
    // Captions sit 0.32 radii above the centre unless a gauge passes its own height, as gauges 1
    // and 2 do with -0.45.
    return {dx, ry, false, 0};
}

// clang-format off
constexpr std::array<GaugeDef, kGaugeCount> kGauges{{
    {"Gauge1", 0.0f, 8000.0f, 0, "", "RPM", {kBigValue, Caption(-25.0f, -0.45f), {}}},
    {"Gauge2", 0.0f, 150.0f, 0, "", "MPH", {kBigValue, Caption(-30.0f, -0.45f), {}}},
    {"Gauge3", 0.0f, 1.0f, 3, " v", "O2v", {Value(-15.0f), Caption(-10.0f), {}}},
    {"Gauge4", 0.0f, 25.0f, 1, "deg", "Knock", {Value(-20.0f), Caption(-17.0f), {}}},
    {"Gauge5", 0.0f, 36.0f, 1, "deg", "Spark", {Value(-20.0f), Caption(-17.0f), {}}},
    {"Gauge6", -25.0f, 35.0f, 1, "Psi", "Boost", {Value(-20.0f), Caption(-17.0f), {}}},
    {"Gauge7", 0.0f, 5.0f, 2, "V", "TPS", {Value(-15.0f), Caption(-10.0f), {}}},
    {"Gauge8", 0.0f, 30.0f, 2, "ms", "IPW",
        {Value(-20.0f), Caption(-10.0f), TextAnchor{-20.0f, 1.0f, false, 0}}},
    {"Gauge9", 9.0f, 20.0f, 2, ":1", "AFR", {Value(-20.0f), Caption(-13.0f), {}}},
    {"Gauge10", 0.0f, 256.0f, 1, "G/S", "MAF", {Value(-20.0f), Caption(-13.0f), {}}},
    {"Gauge11", 0.0f, 255.0f, 0, "G/c", "LV8", {Value(-10.0f), Caption(-13.0f), {}}},
}};

// Each tag equals its index, which CustomChoiceOf and the tag-to-choice cast in GaugePanel both
// rely on.
constexpr std::array<CustomChoiceDef, kCustomChoiceCount> kChoices{{
    {0, "LV8", 0.0f, 255.0f, 0, "G/c", "LV8"},
    {1, "Coolant Temp", 25.0f, 250.0f, 0, "Deg", "Cool"},
    {2, "BLM", 96.0f, 160.0f, 0, "   ", "BLM"},
    {3, "Int", 96.0f, 160.0f, 0, "   ", "Int"},
    {4, "AFR Correction", -35.0f, 35.0f, 1, "   ", "AfC"},
}};
// clang-format on

} // namespace

TextPoint PlaceText(const TextAnchor& anchor, float cx, float cy, float r, float textWidth)
{
    // Example: kBigValue at centre (100, 100), radius 50, text width 40 gives x = 100 + 30 - 40 =
    // 90 and y = 100 + 0.7 * 50 = 135.
    const float x = cx + anchor.dx - (anchor.subtractWidth ? textWidth : 0.0f);
    return {x, cy + anchor.ry * r};
}

std::span<const GaugeDef, kGaugeCount> GaugeDefs()
{
    return kGauges;
}

const GaugeDef& GaugeDefOf(int number)
{
    // std::array::at throws for any number outside 1 to 11.
    return kGauges.at(static_cast<std::size_t>(number - 1));
}

std::span<const CustomChoiceDef, kCustomChoiceCount> CustomChoiceDefs()
{
    return kChoices;
}

const CustomChoiceDef& CustomChoiceOf(int choice)
{
    const bool known = choice >= 0 && choice < kCustomChoiceCount;
    // Negative or too large choices read as choice 0.
    return kChoices[known ? static_cast<std::size_t>(choice) : 0];
}

} // namespace th
