#include "settings/settings_file.h"

#include "settings/ini_file.h"
#include "settings/settings_apply.h"
#include "settings/settings_keys.h"

#include <type_traits>
#include <utility>

namespace th {

namespace {

// Reads one key into settings, with the key's field in defaults as the fallback.
void ReadKey(const IniFile& ini, const SettingKey& key, Settings& settings, Settings& defaults)
{
    std::visit(
        [&](auto field) {
            using Value = std::remove_reference_t<decltype(field(settings))>;
            const Value fallback = field(defaults);
            if constexpr (std::is_same_v<Value, int>)
                field(settings) = ini.ReadInteger(key.section, key.key, fallback);
            else if constexpr (std::is_same_v<Value, bool>)
                field(settings) = ini.ReadBool(key.section, key.key, fallback);
            else if constexpr (std::is_same_v<Value, float>)
                field(settings) = ini.ReadFloat(key.section, key.key, fallback);
            else if constexpr (std::is_same_v<Value, std::string>)
                field(settings) = ini.ReadString(key.section, key.key, fallback);
        },
        key.field);
}

bool WriteKey(IniFile& ini, const SettingKey& key, Settings& settings)
{
    return std::visit(
        [&](auto field) {
            const auto& value = field(settings);
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>)
                return ini.WriteBool(key.section, key.key, value);
            else if constexpr (std::is_same_v<Value, float>)
                return ini.WriteFloat(key.section, key.key, value);
            else if constexpr (std::is_same_v<Value, std::string>)
                return ini.WriteString(key.section, key.key, value);
            else
                return ini.WriteInteger(key.section, key.key, value);
        },
        key.field);
}

// An empty text the file has never held is left out.
bool LeftOut(const IniFile& ini, const SettingKey& key, Settings& settings)
{
    const auto* text = std::get_if<TextField>(&key.field);
    if ((key.writes & kWriteUnlessNew) == 0 || text == nullptr || !(*text)(settings).empty())
        return false;
    // No stored value can hold a line break.
    const std::string absent = "\n";
    return ini.ReadString(key.section, key.key, absent) == absent;
}

} // namespace

SettingsFile::SettingsFile(std::filesystem::path path)
    : path_(std::move(path))
{
}

bool SettingsFile::Read(Settings& settings, bool firstCall, SettingsState& state) const
{
    // A write handed over but not yet on the disk would be read as the old value.
    if (writes_ != nullptr)
        (void)writes_->finish();
    IniFile ini(path_);
    const bool readable = ini.Load();
    Settings defaults;
    for (const SettingsReadStep& step : SettingsReadOrder()) {
        if (step.read == ReadWhen::Once && !firstCall)
            continue;
        for (const SettingKey& key : SettingKeys()) {
            if (key.section == step.section && key.read == step.read)
                ReadKey(ini, key, settings, defaults);
        }
    }
    ApplySettingValues(settings, state);
    return readable;
}

bool SettingsFile::WriteKeys(const Settings& settings, std::uint8_t writeSet) const
{
    if (writes_ == nullptr)
        return WriteKeysNow(path_, settings, writeSet);
    // The file is read, changed and written on the writer's side, after the writes handed
    // over before: two writes in a row never take the file as it was before both.
    writes_->write([path = path_, values = settings, writeSet] {
        WriteResult result;
        result.ok = WriteKeysNow(path, values, writeSet);
        result.fileName = path.string();
        if (!result.ok)
            result.reason = "the settings file could not be read or written";
        return result;
    });
    return true;
}

bool SettingsFile::WriteKeysNow(
    const std::filesystem::path& path, const Settings& settings, std::uint8_t writeSet)
{
    IniFile ini(path);
    if (!ini.Load())
        return false;
    // The key table hands out mutable fields; write from a copy.
    Settings values = settings;
    for (const SettingKey& key : SettingKeys()) {
        if ((key.writes & writeSet) != 0 && !LeftOut(ini, key, values)
            && !WriteKey(ini, key, values))
            return false;
    }
    return ini.Save();
}

bool SettingsFile::Write(const Settings& settings) const
{
    return WriteKeys(settings, kWriteFull);
}

bool SettingsFile::WriteQuickSave(const Settings& settings) const
{
    return WriteKeys(settings, kWriteQuickSave);
}

bool SettingsFile::WriteAnalogAdjustment(const Settings& settings) const
{
    return WriteKeys(settings, kWriteAnalogAdjust);
}

bool SettingsFile::WriteOptions(const Settings& settings) const
{
    return WriteKeys(settings, kWriteOptions);
}

bool SettingsFile::WriteOnAnalogChange(const Settings& settings) const
{
    return Write(settings);
}

bool SettingsFile::WriteAtExit(const Settings& settings, const SettingsState& state) const
{
    // Last of all: the exit has waited for the writes handed over before.
    return ShouldWriteAtExit(state) ? WriteKeysNow(path_, settings, kWriteFull) : true;
}

} // namespace th
