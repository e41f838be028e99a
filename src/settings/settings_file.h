#pragma once

#include "base/file_writes.h"
#include "settings/settings.h"
#include "settings/settings_state.h"

#include <cstdint>
#include <filesystem>

namespace th {

// The settings file: reads and the five writes. Every call opens the file, does its work and
// closes it; nothing is kept between calls. Write failures are returned, never shown.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path);

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

    // From now on the writes go through writes, in order, and a read waits for them first.
    // The writes then return true once handed over.
    void writeThrough(FileWrites& writes) { writes_ = &writes; }

    // Reads every key, those read once only when firstCall is set, then applies the values
    // (ApplySettingValues), which also clears state.analogFromLog. A missing key or a value of
    // the wrong form takes the key's default, not the value held before. False when the file
    // exists but cannot be read; every key read then has its default.
    bool Read(Settings& settings, bool firstCall, SettingsState& state) const;

    // Every key except those of "Debug" and "GlancerConfig".
    [[nodiscard]] bool Write(const Settings& settings) const;
    // The four "QuickSave" keys.
    [[nodiscard]] bool WriteQuickSave(const Settings& settings) const;
    // "Data" ECMReferenceVoltage and the five analog offsets.
    [[nodiscard]] bool WriteAnalogAdjustment(const Settings& settings) const;
    // "Comm" AutoPort and the six "GlancerConfig" keys.
    [[nodiscard]] bool WriteOptions(const Settings& settings) const;
    // After a change of an analog input selection or smoothing: the full write.
    [[nodiscard]] bool WriteOnAnalogChange(const Settings& settings) const;
    // At exit: the full write, unless a loaded log's analog configuration is in force, which
    // must not reach the file (the file is then left alone and true returned).
    [[nodiscard]] bool WriteAtExit(const Settings& settings, const SettingsState& state) const;

    [[nodiscard]] static bool ShouldWriteAtExit(const SettingsState& state)
    {
        return !state.analogFromLog;
    }

private:
    [[nodiscard]] bool WriteKeys(const Settings& settings, std::uint8_t writeSet) const;
    [[nodiscard]] static bool WriteKeysNow(
        const std::filesystem::path& path, const Settings& settings, std::uint8_t writeSet);

    std::filesystem::path path_;
    FileWrites* writes_ = nullptr;
};

} // namespace th
