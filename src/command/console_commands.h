#pragma once

#include "command/command.h"
#include "command/keys.h"
#include "record/modes.h"

#include <optional>

namespace th {

class ChartModel;
class ConsoleView;
class FrameStore;
class FrameDecoder;
class Link;
class LogCommands;
class Session;
class SettingsFile;
struct Settings;
struct SettingsState;

// Ctrl+B: while monitoring (not recording) with the engine stopped, a MAP reading strictly
// between 70 and 110 kPa becomes the barometric pressure.
[[nodiscard]] std::optional<float> BarometerFromMap(OperatingMode mode, float rpm, float mapKpa);

// Carries out the commands of the keys and buttons of the main window. Commands that would
// touch the port step aside while a transfer holds it.
class ConsoleCommands {
public:
    struct Parts {
        Session& session;
        Link& link;
        ChartModel& charts;
        const FrameStore& store;
        LogCommands& logCommands;
        Settings& settings;
        SettingsFile& settingsFile;
        SettingsState& settingsState;
        const FrameDecoder& decoder;
    };

    explicit ConsoleCommands(const Parts& parts);
    void attach(ConsoleView& view) { view_ = &view; }

    // A key-down from the Qt layer: runs both key handlers and the command they name.
    KeyOutcome KeyDown(const KeyInput& input, KeyContext context);
    void Execute(const Command& command);

    // The window is closing: timers stop, the settings are written unless a loaded log's
    // analog configuration is in force.
    void Shutdown();
    // Clear Codes: a one-byte write to the logger.
    void ClearCodes();

    [[nodiscard]] int rememberedPage() const { return rememberedPage_; }

private:
    [[nodiscard]] static bool TouchesPort(CommandId id);
    void chartCommand(const Command& command);
    void displayPageCycle();
    void setBarometer();
    void exitProgram();

    Parts parts_;
    ConsoleView* view_ = nullptr;
    int rememberedPage_ = 0;
};

} // namespace th
