#pragma once

#include "base/file_writes.h"
#include "base/modes.h"
#include "command/command.h"
#include "command/keys.h"

#include <functional>
#include <optional>

namespace th {

class ChartModel;
class ConsoleView;
class ExitRecovery;
class RecordingJournal;
class FrameStore;
class FrameDecoder;
class Link;
class LogCommands;
class Session;
class SettingsFile;
class Shell;
struct Settings;
struct SettingsState;

// Ctrl+B: while monitoring (not recording) with the engine stopped, a MAP reading strictly
// between 70 and 110 kPa becomes the barometric pressure.
[[nodiscard]] std::optional<float> BarometerFromMap(OperatingMode mode, float rpm, float mapKpa);

// Carries out the commands of the keys and buttons of the main window. Commands that talk to the
// logger go through the link, which refuses them while another exchange runs; commands that open
// a window wait until the running exchange has returned.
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
        Shell& shell;
        FileWrites& files;
    };

    explicit ConsoleCommands(const Parts& parts);
    void attach(ConsoleView& view) { view_ = &view; }
    // Shutdown keeps an unsaved recording through it.
    void attachRecovery(ExitRecovery& recovery, RecordingJournal& journal)
    {
        recovery_ = &recovery;
        journal_ = &journal;
    }

    // A key-down from the Qt layer: runs both key handlers and the command they name.
    KeyOutcome KeyDown(const KeyInput& input, KeyContext context);
    void Execute(const Command& command);

    // The window is closing or the program ends: timers stop, a running job is cancelled, an
    // unsaved recording is kept in the recovery folder, and the settings are written unless a
    // loaded log's analog configuration is in force. Runs once; later calls return the first call's
    // result. False: the settings could not be written.
    [[nodiscard]] bool Shutdown();
    // The one way out, for Exit, the window's close box, the application quitting and the
    // signals: the running job is cancelled at once (what came whole is kept), an exchange
    // already on the wire is let return (its own wait bounds it, never a whole job), then
    // Shutdown runs, the port closes and done hears whether the settings were written. Done
    // may run before Quit returns.
    void Quit(std::function<void(bool settingsWritten)> done);
    // Quit has written the settings: done was called or is about to be.
    [[nodiscard]] bool shutDown() const { return settingsWritten_.has_value(); }
    // Clear Codes: a one-byte write to the logger.
    void ClearCodes();

    [[nodiscard]] int rememberedPage() const { return rememberedPage_; }

private:
    // Commands that open a window or a dialog, or end the program.
    [[nodiscard]] static bool OpensWindow(CommandId id);
    void run(const Command& command);
    void chartCommand(const Command& command);
    void displayPageCycle();
    void setBarometer();
    void exitProgram();
    void keepOrDropJournal();

    Parts parts_;
    ConsoleView* view_ = nullptr;
    ExitRecovery* recovery_ = nullptr;
    RecordingJournal* journal_ = nullptr;
    int rememberedPage_ = 0;
    std::optional<bool> settingsWritten_; // set by the one Shutdown
};

} // namespace th
