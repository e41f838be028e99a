#pragma once

namespace th {

// Run-time facts about the settings that are not settings themselves.
struct SettingsState {
    // Set while the analog configuration of a loaded log is in force: the settings file must
    // then not receive it at exit. Cleared whenever the settings are applied.
    bool analogFromLog = false;
};

} // namespace th
