// Feeds arbitrary bytes to the settings read as the settings file, then writes every key back.
#include "scratch_folder.h"
#include "settings/ini_file.h"
#include "settings/ini_index.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The index kept in step by the writes must find every key where a fresh index of the text does.
void CheckIndexInStep(const th::IniFile& ini)
{
    th::IniIndex fresh;
    fresh.Build(ini.Text());
    for (const th::SettingKey& key : th::SettingKeys()) {
        const auto kept = ini.Value(key.section, key.key);
        const auto found = fresh.Value(key.section, key.key);
        const auto text = found
            ? std::optional<std::string_view>(
                std::string_view(ini.Text()).substr(found->begin, found->end - found->begin))
            : std::nullopt;
        if (kept != text)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = th::fuzz::ScratchFile("TALLYHAWK.INI", std::span(data, size));

    // Every key rewritten in place, inserted or appended, with values that vary in length.
    th::IniFile ini(path);
    if (!ini.Load())
        return 0;
    std::size_t n = 0;
    for (const th::SettingKey& key : th::SettingKeys()) {
        ++n;
        const std::string value(n % 5, n % 2 == 0 ? '7' : '\n');
        if (!ini.WriteString(key.section, key.key, value))
            __builtin_trap();
    }
    CheckIndexInStep(ini);

    // What the program reads and writes back must read back the same: one write is a fixed point.
    th::Settings settings;
    th::SettingsState state;
    (void)th::SettingsFile(path).Read(settings, true, state);
    const auto first = th::fuzz::ScratchFolder() / "first.ini";
    const auto second = th::fuzz::ScratchFolder() / "second.ini";
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    if (!th::SettingsFile(first).Write(settings))
        __builtin_trap();
    th::Settings again;
    (void)th::SettingsFile(first).Read(again, true, state);
    if (!th::SettingsFile(second).Write(again))
        __builtin_trap();
    if (FileText(first) != FileText(second))
        __builtin_trap();
    return 0;
}
