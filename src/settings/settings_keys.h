#pragma once

#include "settings/settings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace th {

// One key of the settings file and the field of Settings it holds.
using IntField = int& (*)(Settings&);
using BoolField = bool& (*)(Settings&);
using FloatField = float& (*)(Settings&);
using TextField = std::string& (*)(Settings&);
using SerialField = std::uint16_t& (*)(Settings&);
using SettingField = std::variant<IntField, BoolField, FloatField, TextField, SerialField>;

enum class ReadWhen : std::uint8_t {
    Start, // at start-up and at every connection attempt
    Once, // at start-up only
    Never, // written only
};

// Which writes carry a key (bit set).
enum WriteSet : std::uint8_t {
    kWriteNone = 0,
    kWriteFull = 1,
    kWriteOptions = 2,
    kWriteAnalogAdjust = 4,
    kWriteQuickSave = 8,
    // With the bits above: an empty text is written only over one the file holds already, so a
    // file that never had the key keeps its shape.
    kWriteUnlessNew = 16,
};

struct SettingKey {
    std::string_view section;
    std::string_view key;
    SettingField field;
    ReadWhen read = ReadWhen::Start;
    std::uint8_t writes = kWriteFull;
};

// Every key, section by section in the order the writes store them. "Debug" (never written)
// comes first and "GlancerConfig" (written by the options write only) after "Comm".
[[nodiscard]] std::span<const SettingKey> SettingKeys();

// A step of the read order: the keys of one section with one read time.
struct SettingsReadStep {
    std::string_view section;
    ReadWhen read;
};

// The order in which reading visits the keys.
[[nodiscard]] std::span<const SettingsReadStep> SettingsReadOrder();

} // namespace th
