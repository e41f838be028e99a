#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace th {

// The status flags of a frame, in the order of the data page's check boxes.
enum class StatusFlag : std::uint8_t {
    ParkNeutral,
    TccLocked,
    ThirdGear,
    FourthGear,
    AcRequest,
    ClosedLoop,
    PowerEnrichment,
    Dfco,
    BlmLearning,
    ServiceEngineSoon,
    LeanCruise,
    RadiatorFan,
};
inline constexpr std::size_t kStatusFlagCount = 12;

// Where a flag sits, whether it reads active-low, and the controls that show it (lamp names
// empty where the flag has no lamps).
struct StatusFlagDef {
    StatusFlag flag;
    std::uint8_t byte;
    std::uint8_t bit;
    bool activeLow;
    std::string_view checkBox;
    std::string_view caption;
    std::string_view gaugeLamp;
    std::string_view chartLamp;
};

[[nodiscard]] std::span<const StatusFlagDef, kStatusFlagCount> StatusFlagDefs();

struct StatusFlags {
    std::array<bool, kStatusFlagCount> on{};

    [[nodiscard]] bool Is(StatusFlag flag) const { return on[static_cast<std::size_t>(flag)]; }
};

[[nodiscard]] StatusFlags StatusFlagsFromFrame(const std::uint8_t* frame);

} // namespace th
