/*
 * Maps each of the twelve status flags to one bit of a logger frame and decodes a frame into an
 * on/off value per flag. kDefs holds the table in the enum's order, and StatusFlagsFromFrame walks
 * it, storing each result at the index of the entry's own flag.
 */
#include "frame/status_flags.h"

namespace th {
namespace {

// clang-format off
constexpr std::array<StatusFlagDef, kStatusFlagCount> kDefs{{
    {StatusFlag::ParkNeutral, 84, 0, false, "PNCheckBox", "Park/Neut",
        "", ""},
    {StatusFlag::TccLocked, 84, 2, false, "TCCCheckBox", "TCC Locked",
        "lbl_GP_TCC", "lbl_GR_TCC"},
    {StatusFlag::ThirdGear, 84, 5, true, "thrdCheckBox", "3rd Gear",
        "lbl_GP_ThirdGear", "lbl_GR_ThirdGear"},
    {StatusFlag::FourthGear, 84, 6, true, "frthCheckBox", "4th Gear",
        "lbl_GP_FourthGear", "lbl_GR_FourthGear"},
    {StatusFlag::AcRequest, 84, 7, true, "AC_CheckBox", "A/C Req.",
        "", ""},
    {StatusFlag::ClosedLoop, 103, 7, false, "LoopCheckBox", "Closed Loop",
        "lbl_GP_ClosedLoop", "lbl_GR_ClosedLoop"},
    {StatusFlag::PowerEnrichment, 102, 5, false, "PE_CheckBox", "Power Enrichment",
        "lbl_GP_PowerEnrichment", "lbl_GR_PowerEnrichment"},
    {StatusFlag::Dfco, 102, 1, false, "DFCO_CheckBox", "DFCO",
        "lbl_GP_DFCO", "lbl_GR_DFCO"},
    {StatusFlag::BlmLearning, 103, 1, false, "LearnCheckBox", "BLM Learning",
        "", ""},
    {StatusFlag::ServiceEngineSoon, 60, 0, false, "cbSES_Light", "Svc Engine Soon",
        "", ""},
    {StatusFlag::LeanCruise, 85, 4, false, "cbLeanCruise", "Lean Cruise",
        "lbl_GP_LeanCruise", "lbl_GR_LeanCruise"},
    {StatusFlag::RadiatorFan, 86, 1, false, "RadiatorFanCheckBox", "Rad. Fan",
        "", ""},
}};
// clang-format on

} // namespace

std::span<const StatusFlagDef, kStatusFlagCount> StatusFlagDefs()
{
    return kDefs;
}

// frame must reach at least byte 103, the highest byte in the table.
StatusFlags StatusFlagsFromFrame(const std::uint8_t* frame)
{
    StatusFlags flags;
    for (const StatusFlagDef& def : kDefs) {
        const bool set = (frame[def.byte] >> def.bit & 1u) != 0;
        // Active-low flags are inverted: ThirdGear reads bit 5 of byte 84, so 0x20 there gives off
        // and 0x00 gives on.
        flags.on[static_cast<std::size_t>(def.flag)] = set != def.activeLow;
    }
    return flags;
}

} // namespace th
