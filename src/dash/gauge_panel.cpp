/*
 * Keeps the eleven gauge faces current in two stages: Setup derives ranges, bands and the range
 * texts from the settings, and Update, once per frame, writes needles, value texts, captions and
 * the knock background. Faces are addressed by gauge number 1 to 11 through At and Face. The
 * constructor seeds the ranges from the gauge table, then runs both stages with default settings,
 * so every face holds complete texts before the first frame arrives.
 */
#include "dash/gauge_panel.h"

#include "base/number_format.h"
#include "frame/analog_derived.h"

#include <algorithm>

namespace th {
namespace {

// Gauge numbers in the order of the gauge table, as At and GaugeDefOf take them.
constexpr int kRpm = 1;
constexpr int kSpeed = 2;
constexpr int kO2 = 3;
constexpr int kKnock = 4;
constexpr int kSpark = 5;
constexpr int kBoost = 6;
constexpr int kThrottle = 7;
constexpr int kInjector = 8;
constexpr int kAfr = 9;
constexpr int kMaf = 10;
constexpr int kCustom = 11;

// The orange band runs this far above the red line before the red band begins.
constexpr float kRedLineOrangeSpan = 500.0f;
constexpr float kKnockBandWidth = 1.0f;

void SetBand(GaugeFace& face, std::size_t index, float start, float end, Rgb color)
{
    face.bandStore[index] = {start, end, color};
    // The count only grows: setting band 1 also counts band 0, and setting band 0 again keeps band
    // 1.
    face.bandCount = std::max(face.bandCount, index + 1);
}

} // namespace

void ComposeFaceText(FaceText& text, float value, int decimals, std::string_view unit)
{
    const std::span<char> out(text.chars);
    std::size_t length = FormatFixed(value, decimals, out);
    // The number is written first and the unit is cut to the room left, so a long unit is
    // shortened and the number never is.
    const std::size_t room = out.size() - length;
    const std::size_t count = std::min(unit.size(), room);
    std::copy_n(unit.data(), count, out.data() + length);
    text.length = length + count;
}

GaugePanel::GaugePanel()
{
    // Setup overrides only the O2, MAF and custom ranges, so the other gauges keep the ranges
    // seeded here.
    for (int n = 1; n <= kGaugeCount; ++n) {
        At(n).min = GaugeDefOf(n).min;
        At(n).max = GaugeDefOf(n).max;
    }
    const Settings defaults;
    Setup(defaults);
    DecodedFrame rest;
    // With a cycle time of 120 the injector band starts above Gauge8's top of 30, so it shows
    // nothing.
    rest.live.engineCycleTime = 120.0f; // the cycle time of a stopped engine
    (void)Update(rest, defaults, OperatingMode::Idle);
}

const GaugeFace& GaugePanel::Face(int number) const
{
    // std::array::at throws for any number outside 1 to 11.
    return faces_.at(static_cast<std::size_t>(number - 1));
}

GaugeFace& GaugePanel::At(int number)
{
    return faces_.at(static_cast<std::size_t>(number - 1));
}

void GaugePanel::Setup(const Settings& settings)
{
    // O2 setting 1 turns Gauge3 into the intake air gauge with the range 0 to 160; any other value
    // keeps the table's 0 to 1.
    const GaugeDef& o2 = settings.o2GaugeSetting == 1 ? kGauge3Air : GaugeDefOf(kO2);
    At(kO2).min = o2.min;
    At(kO2).max = o2.max;
    const CustomChoiceDef& custom = CustomChoiceOf(settings.lv8Gauge);
    At(kCustom).min = custom.min;
    At(kCustom).max = custom.max;
    At(kMaf).max = static_cast<float>(MafScaleTop(settings.analog.mafRangeIndex));
    // The range texts come last because they read the final min and max of every face.
    SetKnockBand(settings.knockWarningThreshold);
    At(kKnock).background = FaceBackground::ButtonFace;
    SetRedLineBand(settings.rpmWarningThreshold);
    ComposeRangeTexts(settings);
}

void GaugePanel::ComposeRangeTexts(const Settings& settings)
{
    constexpr float kFullDuty = 100.0f;
    for (int n = 1; n <= kGaugeCount; ++n) {
        const GaugeDef* def = &GaugeDefOf(n);
        // The same O2 rule as in Setup, so the range texts match the range.
        if (n == kO2 && settings.o2GaugeSetting == 1)
            def = &kGauge3Air;
        int decimals = def->decimals;
        std::string_view unit = def->unit;
        if (n == kCustom) {
            const CustomChoiceDef& custom = CustomChoiceOf(settings.lv8Gauge);
            decimals = custom.decimals;
            unit = custom.unit;
        }
        GaugeFace& face = At(n);
        // Only the low end of the boost gauge can be vacuum: with the table's -25 its text takes
        // the unit "in", the high end keeps "Psi".
        const bool vacuum = n == kBoost && face.min < 0.0f;
        ComposeFaceText(face.textAtMin, face.min, decimals, vacuum ? kBoostVacuumUnit : unit);
        ComposeFaceText(face.textAtMax, face.max, decimals, unit);
        // The widest second line is cleared on every face and then set only on Gauge8, at full
        // duty.
        face.text2Widest = {};
    }
    ComposeFaceText(At(kInjector).text2Widest, kFullDuty, kDutyDecimals, kDutyUnit);
}

void GaugePanel::SetRedLineBand(float redLine)
{
    GaugeFace& face = At(kRpm);
    // Example: a red line of 6500 gives orange from 6500 to 7000 and red from 7000 to the top of
    // 8000; with a red line of 7800 the red band starts at 8300, above its end, and shows nothing.
    SetBand(face, 0, redLine, redLine + kRedLineOrangeSpan, kBandOrange);
    SetBand(face, 1, redLine + kRedLineOrangeSpan, face.max, kBandRed);
}

void GaugePanel::SetKnockBand(float level)
{
    // A level of 0 or below turns the knock warning off, and the band is then grey from 0 to 1.
    const bool on = level > 0.0f;
    const float start = on ? level : 0.0f;
    SetBand(At(kKnock), 0, start, start + kKnockBandWidth, on ? kBandRed : kBandGrey);
}

void GaugePanel::SetInjectorBand(float cycleTime)
{
    GaugeFace& face = At(kInjector);
    // Red from the engine's cycle time up to the top of the scale.
    SetBand(face, 0, cycleTime, face.max, kBandRed);
}

bool GaugePanel::Update(const DecodedFrame& decoded, const Settings& settings, OperatingMode mode)
{
    const LiveValues& live = decoded.live;
    UpdateFixedGauges(live);
    UpdateO2(live, settings);
    UpdateBoost(live.boost);
    UpdateInjector(live);
    // The MAF top is taken again on every update, so a new MAF range shows on the next frame.
    At(kMaf).max = static_cast<float>(MafScaleTop(settings.analog.mafRangeIndex));
    UpdateCustom(decoded, settings);
    // The warning is decided last, after all needles are set.
    return KnockWarning(live.knockRetard, settings.knockWarningThreshold, mode);
}

void GaugePanel::UpdateFixedGauges(const LiveValues& live)
{
    // These seven gauges need nothing beyond the value and the table's decimals and unit.
    const std::array<std::pair<int, float>, 7> plain{{
        {kRpm, live.engineSpeed},
        {kSpeed, live.vehicleSpeed},
        {kKnock, live.knockRetard},
        {kSpark, live.sparkAdvance},
        {kThrottle, live.throttle},
        {kAfr, live.widebandAfr},
        {kMaf, live.massAirflow},
    }};
    for (const auto& [number, value] : plain) {
        const GaugeDef& def = GaugeDefOf(number);
        GaugeFace& face = At(number);
        face.value = value;
        face.caption = def.caption;
        ComposeFaceText(face.text, value, def.decimals, def.unit);
    }
    // The big read-outs of speed and engine speed show three zeros at rest.
    for (int number : {kRpm, kSpeed}) {
        GaugeFace& face = At(number);
        // Only an exact 0 is replaced; a small non-zero value keeps its formatted text.
        if (face.value == 0.0f) {
            std::copy(kZeroFaceText.begin(), kZeroFaceText.end(), face.text.chars.begin());
            face.text.length = kZeroFaceText.size();
        }
    }
}

void GaugePanel::UpdateO2(const LiveValues& live, const Settings& settings)
{
    const bool air = settings.o2GaugeSetting == 1;
    const GaugeDef& def = air ? kGauge3Air : GaugeDefOf(kO2);
    GaugeFace& face = At(kO2);
    // The needle follows intake air or oxygen according to the same setting that chose the range.
    face.value = air ? live.intakeAir : live.oxygen;
    face.caption = def.caption;
    ComposeFaceText(face.text, face.value, def.decimals, def.unit);
}

void GaugePanel::UpdateBoost(float boost)
{
    const GaugeDef& def = GaugeDefOf(kBoost);
    GaugeFace& face = At(kBoost);
    face.value = boost;
    face.caption = def.caption;
    // The value text switches its unit at 0: any negative boost reads in "in".
    ComposeFaceText(face.text, boost, def.decimals, boost < 0.0f ? kBoostVacuumUnit : def.unit);
}

void GaugePanel::UpdateInjector(const LiveValues& live)
{
    const GaugeDef& def = GaugeDefOf(kInjector);
    GaugeFace& face = At(kInjector);
    face.value = live.injectorPulseWidth;
    face.caption = def.caption;
    ComposeFaceText(face.text, face.value, def.decimals, def.unit);
    ComposeFaceText(face.text2, live.injectorDuty, kDutyDecimals, kDutyUnit);
    SetInjectorBand(live.engineCycleTime);
}

void GaugePanel::UpdateCustom(const DecodedFrame& decoded, const Settings& settings)
{
    const CustomChoiceDef& choice = CustomChoiceOf(settings.lv8Gauge);
    const LiveValues& live = decoded.live;
    // Engine load is the default, so choice 0 (and any unknown choice, which CustomChoiceOf turns
    // into 0) shows it.
    float value = live.engineLoad;
    switch (static_cast<CustomGaugeChoice>(choice.tag)) {
    case CustomGaugeChoice::Coolant:
        value = live.coolant;
        break;
    case CustomGaugeChoice::Blm:
        value = live.blockLearn;
        break;
    case CustomGaugeChoice::Int:
        value = live.integrator;
        break;
    case CustomGaugeChoice::AfrCorrection:
        // The correction comes from the tune part of the frame, not from the live values.
        value = decoded.tune.correction;
        break;
    case CustomGaugeChoice::Lv8:
        break;
    }
    GaugeFace& face = At(kCustom);
    face.value = value;
    face.caption = choice.caption;
    ComposeFaceText(face.text, value, choice.decimals, choice.unit);
}

bool GaugePanel::KnockWarning(float retard, float level, OperatingMode mode)
{
    // Example: with a level of 5, a retard of 5 gives no warning and 5.1 gives one, but only while
    // IsPolling holds for the mode.
    const bool warning = level > 0.0f && IsPolling(mode) && retard > level;
    At(kKnock).background = warning ? FaceBackground::Red : FaceBackground::ButtonFace;
    return warning;
}

} // namespace th
