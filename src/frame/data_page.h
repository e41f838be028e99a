#pragma once

#include "frame/channel_catalogue.h"
#include "frame/decoded_frame.h"
#include "frame/display_rules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace th {

// The numeric fields of the "Data" page, in the order of the field table.
enum class DataField : std::uint8_t {
    EcmAfr,
    Maf,
    Lv8,
    Tps,
    Rpm,
    Wastegate,
    Coolant,
    AirTemp,
    Battery,
    Mph,
    Iac,
    ProgIdle,
    WbAfr,
    Egt,
    Boost,
    O2V,
    O2cc,
    Spark,
    Retard,
    KnockCount,
    Bpw,
    Idc,
    Map,
    In4,
    In5,
    Blm,
    Int,
    BlmCell0,
    BlmCell15 = BlmCell0 + 15,
    Analog1,
    Analog5 = Analog1 + 4,
    TtCorrection,
    TtVe,
    TtAfterstart,
    EthanolPct,
    Density,
    Ve16,
    SynthAirflow,
    MapIndex,
    RpmIndex,
    Offset,
    StackTop,
    ModeWord1,
};
inline constexpr std::size_t kDataFieldCount = static_cast<std::size_t>(DataField::ModeWord1) + 1;

enum class FieldFormat : std::uint8_t {
    Fixed, // the field's decimals
    Integer, // whole number
    Hex, // upper-case hexadecimal
    ZeroPadded3 // whole number, at least three digits
};

// The fixed description of a field: its object name on the page, caption, unit and format.
struct DataFieldDef {
    DataField field;
    std::string_view objectName;
    std::string_view caption;
    std::string_view unit;
    FieldFormat format;
    int decimals;
};

[[nodiscard]] std::span<const DataFieldDef, kDataFieldCount> DataFieldDefs();

// What a field shows now. Captions and units point at static texts or at catalogue tags.
struct DataFieldState {
    float value = 0.0f;
    std::string_view caption;
    std::string_view unit;
    int decimals = 0;
    bool visible = true;
    bool highlighted = false; // the block-learn cell the ECM is using
    std::array<char, 48> chars{};
    std::size_t length = 0;

    [[nodiscard]] std::string_view Text() const { return {chars.data(), length}; }
};

// The data page's fields filled from a decoded frame, so the widgets only copy texts.
class DataPage {
public:
    DataPage();

    void Update(
        const DecodedFrame& decoded, const ChannelCatalogue& catalogue, const DisplayRules& rules);

    [[nodiscard]] const DataFieldState& Field(DataField field) const;
    [[nodiscard]] std::span<const DataFieldState, kDataFieldCount> Fields() const
    {
        return fields_;
    }

private:
    DataFieldState& At(DataField field);
    void Set(DataField field, float value);
    void SetLabels(
        const DecodedFrame& decoded, const ChannelCatalogue& catalogue, const DisplayRules& rules);
    void SetVisibility(const DisplayRules& rules);
    void SetValues(const DecodedFrame& decoded, const DisplayRules& rules);

    std::array<DataFieldState, kDataFieldCount> fields_;
    std::array<int, kDataFieldCount> textDecimals_{}; // the decimals each field's text has
};

} // namespace th
