/*
 * Keeps the text of the window's data fields in step with each decoded frame. A fixed table gives
 * every field its caption, unit, number format and decimals, and DataPage holds one state per
 * field built from it. Update runs three passes in order: captions and decimals, then visibility,
 * then values. Values come last because Set reformats a field when its decimals changed since its
 * text was made. Set skips formatting when both the value's bits and the decimals are unchanged.
 */
#include "frame/data_page.h"

#include "base/number_format.h"
#include "frame/analog_setup.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace th {
namespace {

using F = DataField;
using Fmt = FieldFormat;

// clang-format off
constexpr std::array<DataFieldDef, kDataFieldCount> kDefs{{
    {F::EcmAfr, "ECM_AFRLabel", "ECM AFR", ":1", Fmt::Fixed, 1},
    {F::Maf, "MAF_Label", "MAF", "G/S", Fmt::Fixed, 1},
    {F::Lv8, "LV8_Label", "LV8", "G/C", Fmt::Fixed, 0},
    {F::Tps, "TPS_Label", "TPS", "V", Fmt::Fixed, 2},
    {F::Rpm, "RPM_Label", "RPM", "", Fmt::Fixed, 0},
    {F::Wastegate, "WastegateLabel", "Wastegate", "%", Fmt::Fixed, 1},
    {F::Coolant, "CoolantLabel", "Coolant", "DegF", Fmt::Fixed, 1},
    {F::AirTemp, "AirT_Label", "Intake Air", "DegF", Fmt::Fixed, 1},
    {F::Battery, "V_BattLabel", "Ign Volts", "V", Fmt::Fixed, 1},
    {F::Mph, "MPH_Label", "Speed", "MPH", Fmt::Fixed, 0},
    {F::Iac, "IAC_Label", "IAC", "Cts", Fmt::Fixed, 0},
    {F::ProgIdle, "ProgIdleLabel", "Prog Idle", "RPM", Fmt::Fixed, 0},
    {F::WbAfr, "WB_AFR_Label", "WB AFR", ":1", Fmt::Fixed, 2},
    {F::Egt, "EGT_Label", "EGT", "DegF", Fmt::Fixed, 0},
    {F::Boost, "BoostLabel", "Boost", "Psi", Fmt::Fixed, 1},
    {F::O2V, "O2V_Label", "O2", "V", Fmt::Fixed, 3},
    {F::O2cc, "O2CC_Label", "X-Counts", "Cts", Fmt::Fixed, 0},
    {F::Spark, "SparkLabel", "Advance", "Deg", Fmt::Fixed, 1},
    {F::Retard, "RetardLabel", "Knock Retard", "Deg", Fmt::Fixed, 1},
    {F::KnockCount, "KnockCountLabel", "Knock Counts", "Cts", Fmt::Fixed, 0},
    {F::Bpw, "BPW_Label", "Injector Pw", "mS", Fmt::Fixed, 2},
    {F::Idc, "IDC_Label", "Injector Duty", "%", Fmt::Fixed, 1},
    {F::Map, "MAP_Label", "MAP", "KPA", Fmt::Fixed, 2},
    {F::In4, "In4_Label", "", "", Fmt::Fixed, 0},
    {F::In5, "In5_Label", "", "", Fmt::Fixed, 0},
    {F::Blm, "nL_BLM", "BLM", "", Fmt::ZeroPadded3, 0},
    {F::Int, "nL_INT", "INT", "", Fmt::ZeroPadded3, 0},
    {F(27), "BLM_Cell0", "", "", Fmt::ZeroPadded3, 0},
    {F(28), "BLM_Cell1", "", "", Fmt::ZeroPadded3, 0},
    {F(29), "BLM_Cell2", "", "", Fmt::ZeroPadded3, 0},
    {F(30), "BLM_Cell3", "", "", Fmt::ZeroPadded3, 0},
    {F(31), "BLM_Cell4", "", "", Fmt::ZeroPadded3, 0},
    {F(32), "BLM_Cell5", "", "", Fmt::ZeroPadded3, 0},
    {F(33), "BLM_Cell6", "", "", Fmt::ZeroPadded3, 0},
    {F(34), "BLM_Cell7", "", "", Fmt::ZeroPadded3, 0},
    {F(35), "BLM_Cell8", "", "", Fmt::ZeroPadded3, 0},
    {F(36), "BLM_Cell9", "", "", Fmt::ZeroPadded3, 0},
    {F(37), "BLM_Cell10", "", "", Fmt::ZeroPadded3, 0},
    {F(38), "BLM_Cell11", "", "", Fmt::ZeroPadded3, 0},
    {F(39), "BLM_Cell12", "", "", Fmt::ZeroPadded3, 0},
    {F(40), "BLM_Cell13", "", "", Fmt::ZeroPadded3, 0},
    {F(41), "BLM_Cell14", "", "", Fmt::ZeroPadded3, 0},
    {F(42), "BLM_Cell15", "", "", Fmt::ZeroPadded3, 0},
    {F(43), "nlAnalog1", "", "", Fmt::Fixed, 3},
    {F(44), "nlAnalog2", "", "", Fmt::Fixed, 3},
    {F(45), "nlAnalog3", "", "", Fmt::Fixed, 3},
    {F(46), "nlAnalog4", "", "", Fmt::Fixed, 3},
    {F(47), "nlAnalog5", "", "", Fmt::Fixed, 3},
    {F::TtCorrection, "nlTT_Correction", "AFR Correction", "%", Fmt::Fixed, 1},
    {F::TtVe, "nlTT_VE", "VE", "%", Fmt::Fixed, 1},
    {F::TtAfterstart, "nlTT_Afterstart", "AfterStart", "%", Fmt::Fixed, 1},
    {F::EthanolPct, "nlEthanolPct", "Ethanol%", "", Fmt::Fixed, 1},
    {F::Density, "nlDensity", "Density %", "", Fmt::Fixed, 2},
    {F::Ve16, "nl_VE16", "VE", "", Fmt::Fixed, 2},
    {F::SynthAirflow, "nlSynthAirflow", "AirFlow", "", Fmt::Fixed, 2},
    {F::MapIndex, "nlMapIndex", "FC", "", Fmt::Integer, 0},
    {F::RpmIndex, "nlRpmIndex", "BPW", "", Fmt::Integer, 0},
    {F::Offset, "nlOffset", "Offset", "", Fmt::Fixed, 2},
    {F::StackTop, "nlStackTop", "D5", "", Fmt::Hex, 0},
    {F::ModeWord1, "nlModeword1", "MW1", "", Fmt::Hex, 0},
}};
// clang-format on

constexpr bool InOrder()
{
    // Checked at compile time: each row's field must equal its position, because Index uses the
    // enum value directly as both the table row and the state index.
    for (std::size_t i = 0; i < kDefs.size(); ++i) {
        if (static_cast<std::size_t>(kDefs[i].field) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InOrder(), "the field table follows the DataField order");

std::size_t Index(DataField field)
{
    return static_cast<std::size_t>(field);
}

// Steps from the first field of a run, so Offset(BlmCell0, 3) is the fourth cell; this relies on
// the run being consecutive enum values.
DataField Offset(DataField first, std::size_t k)
{
    return static_cast<DataField>(Index(first) + k);
}

std::uint32_t WholeNumber(float value)
{
    // Negative, zero and NaN values all fail this test and show as 0.
    if (!(value > 0.0f)) {
        return 0;
    }
    // Large values saturate at the 32-bit maximum instead of overflowing the cast; the rest round
    // to nearest, so 2.5 gives 3.
    return value >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(std::lround(value));
}

std::size_t Format(const DataFieldDef& def, DataFieldState& state)
{
    const std::span<char> out(state.chars);
    switch (def.format) {
    case Fmt::Integer:
        // Infinity and NaN have no defined rounding, so they print as 0.
        return FormatInteger(std::llround(std::isfinite(state.value) ? state.value : 0.0f), out);
    case Fmt::Hex:
        return FormatHex(WholeNumber(state.value), out);
    case Fmt::ZeroPadded3:
        return FormatZeroPadded3(WholeNumber(state.value), out);
    default:
        // Fixed uses the state's current decimals, which SetLabels can change for inputs 4 and 5.
        return FormatFixed(state.value, state.decimals, out);
    }
}

} // namespace

std::span<const DataFieldDef, kDataFieldCount> DataFieldDefs()
{
    return kDefs;
}

DataPage::DataPage()
{
    for (std::size_t i = 0; i < kDefs.size(); ++i) {
        fields_[i].caption = kDefs[i].caption;
        fields_[i].unit = kDefs[i].unit;
        fields_[i].decimals = kDefs[i].decimals;
        // Each field's first text is formatted from its default value, and textDecimals_ records
        // the decimals that text was made with.
        fields_[i].length = Format(kDefs[i], fields_[i]);
        textDecimals_[i] = fields_[i].decimals;
    }
}

const DataFieldState& DataPage::Field(DataField field) const
{
    return fields_[Index(field)];
}

DataFieldState& DataPage::At(DataField field)
{
    return fields_[Index(field)];
}

// Compares raw bits rather than using ==, so a repeated NaN is skipped and 0.0 following -0.0 is
// reformatted.
void DataPage::Set(DataField field, float value)
{
    const std::size_t i = Index(field);
    DataFieldState& state = fields_[i];
    // Most fields hold still from frame to frame, and formatting is most of a frame's work here.
    if (std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(state.value)
        && state.decimals == textDecimals_[i])
        return;
    // The value is stored before formatting because Format reads state.value. The decimals used
    // are then remembered, so a later change of decimals alone forces new text.
    state.value = value;
    state.length = Format(kDefs[i], state);
    textDecimals_[i] = state.decimals;
}

void DataPage::Update(
    const DecodedFrame& decoded, const ChannelCatalogue& catalogue, const DisplayRules& rules)
{
    SetLabels(decoded, catalogue, rules);
    SetVisibility(rules);
    // Runs after SetLabels, which sets the decimals for inputs 4 and 5 that these values are
    // formatted with.
    SetValues(decoded, rules);
}

void DataPage::SetLabels(
    const DecodedFrame& decoded, const ChannelCatalogue& catalogue, const DisplayRules& rules)
{
    // The caption follows rules.qvr the same way SetValues picks the value shown in this field.
    At(F::EcmAfr).caption = rules.qvr ? "QV-R AFR" : "ECM AFR";
    At(F::O2cc).caption = rules.qvr ? "QV-R MAP" : "X-Counts";
    const AirTempFieldLabels air = AirTempLabels(rules.wotSpark);
    At(F::AirTemp).caption = air.caption;
    At(F::AirTemp).unit = air.unit;
    // The unit follows the sign of the frame's boost; zero counts as Psi.
    At(F::Boost).unit = decoded.live.boost >= 0.0f ? "Psi" : "InHg";
    At(F::TtAfterstart).caption = rules.afterstartIsEthanol ? "Ethanol" : "AfterStart";
    constexpr std::array<std::pair<DataField, int>, 2> kInputs{
        {{F::In4, channel::kInput4}, {F::In5, channel::kInput5}}};
    // Inputs 4 and 5 take their caption and decimals from catalogue entries 0 and 1, which
    // ApplyAnalogSetup rewrites by sensor type. A decimals change here makes the next Set reformat
    // even an unchanged value.
    for (const auto& [field, n] : kInputs) {
        const ChannelRecord& entry = catalogue.Entry(n);
        At(field).caption = entry.tag.View();
        At(field).decimals = entry.displayDecimals;
    }
    for (std::size_t k = 0; k < decoded.blockLearnCells.size(); ++k) {
        // If activeCell is outside the cell range, no cell is highlighted.
        At(Offset(F::BlmCell0, k)).highlighted = decoded.activeCell == static_cast<int>(k);
    }
}

void DataPage::SetVisibility(const DisplayRules& rules)
{
    At(F::TtCorrection).visible = rules.tuneFields;
    At(F::TtVe).visible = rules.tuneFields;
    At(F::TtAfterstart).visible = rules.afterstartShown;
    // Every field from EthanolPct to ModeWord1 inclusive follows the debug switch, which relies on
    // them being consecutive in DataField.
    for (std::size_t i = Index(F::EthanolPct); i <= Index(F::ModeWord1); ++i) {
        fields_[i].visible = rules.debugFields;
    }
}

void DataPage::SetValues(const DecodedFrame& decoded, const DisplayRules& rules)
{
    // Two fields pick their source by rules.qvr: ECM AFR versus target AFR, and the alternate
    // counter versus cross counts, matching the captions set in SetLabels.
    const LiveValues& v = decoded.live;
    const TuneDebugValues& t = decoded.tune;
    // clang-format off
    const std::array<std::pair<DataField, float>, 25> live{{
        {F::EcmAfr, rules.qvr ? v.ecmAfr : v.targetAfr}, {F::Maf, v.massAirflow},
        {F::Lv8, v.engineLoad}, {F::Tps, v.throttle}, {F::Rpm, v.engineSpeed},
        {F::Wastegate, v.wastegate}, {F::Coolant, v.coolant}, {F::AirTemp, v.intakeAir},
        {F::Battery, v.battery}, {F::Mph, v.vehicleSpeed}, {F::Iac, v.idleAir},
        {F::ProgIdle, v.programmedIdle}, {F::WbAfr, v.widebandAfr}, {F::Egt, v.exhaustTemp},
        {F::Boost, v.boost}, {F::O2V, v.oxygen},
        {F::O2cc, rules.qvr ? v.altCounter : v.crossCounts},
        {F::Spark, v.sparkAdvance}, {F::Retard, v.knockRetard}, {F::KnockCount, v.knockCounts},
        {F::Bpw, v.injectorPulseWidth}, {F::Idc, v.injectorDuty}, {F::Map, v.manifoldPressure},
        {F::In4, v.input4}, {F::In5, v.input5},
    }};
    const std::array<std::pair<DataField, float>, 14> other{{
        {F::Blm, v.blockLearn}, {F::Int, v.integrator},
        {F::TtCorrection, t.correction}, {F::TtVe, t.ve}, {F::TtAfterstart, t.afterstart},
        {F::EthanolPct, t.ethanol}, {F::Density, t.density}, {F::Ve16, t.ve16},
        {F::SynthAirflow, t.synthAirflow}, {F::MapIndex, t.mapIndex}, {F::RpmIndex, t.rpmIndex},
        {F::Offset, t.offset}, {F::StackTop, t.stackTop}, {F::ModeWord1, t.modeWord1},
    }};
    // clang-format on
    for (const auto& [field, value] : live) {
        Set(field, value);
    }
    for (const auto& [field, value] : other) {
        Set(field, value);
    }
    for (std::size_t k = 0; k < decoded.blockLearnCells.size(); ++k) {
        // Cells fill the run from BlmCell0 in array order, so cell k of the frame lands in field
        // BlmCell0 + k.
        Set(Offset(F::BlmCell0, k), decoded.blockLearnCells[k]);
    }
    for (std::size_t k = 0; k < v.analogVolts.size(); ++k) {
        // Analog voltages likewise fill the run from Analog1; the table gives those fields three
        // decimals.
        Set(Offset(F::Analog1, k), v.analogVolts[k]);
    }
}

} // namespace th
