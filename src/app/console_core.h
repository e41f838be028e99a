/*
 * Builds the console's whole state as one object from the outside services it is given: port,
 * clock, shell, sound and view. Members are constructed in declaration order, not initializer-list
 * order, and each constructor argument is a member declared above it or an outside service. The
 * constructor body then wires links that construction cannot make, such as giving the session the
 * link and port check declared after it. Members are destroyed in reverse order.
 */
#pragma once

#include "base/calibration_state.h"
#include "base/file_writes.h"
#include "command/console_commands.h"
#include "command/settings_commands.h"
#include "command/startup_timer.h"
#include "dash/dashboard.h"
#include "frame/channel_catalogue.h"
#include "frame/data_page.h"
#include "frame/frame_decoder.h"
#include "link/link.h"
#include "link/port_check.h"
#include "logfile/exit_recovery.h"
#include "logfile/log_commands.h"
#include "logfile/recording_journal.h"
#include "record/chart_controller.h"
#include "record/chart_model.h"
#include "record/event_markers.h"
#include "record/frame_ring.h"
#include "record/frame_store.h"
#include "record/recorder.h"
#include "record/recording_triggers.h"
#include "record/run_compare.h"
#include "record/session.h"
#include "record/xy_plot.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"

#include <filesystem>

namespace th {

// What the core reaches outside itself through.
struct ConsoleOutside {
    SerialPort& port;
    Clock& clock;
    Shell& shell;
    WarningSound& sound;
    SessionView& view;
};

// All program state, created once at start and passed to whoever needs it.
struct ConsoleCore {
    // The settings path is moved into settingsFile. Members left out of this list, such as store,
    // ring, markers and calibration, are default-constructed in their declared place, so they
    // exist before any later member takes a reference to them.
    ConsoleCore(const ConsoleOutside& outside, std::filesystem::path settingsPath)
        : settingsFile(std::move(settingsPath))
        , decoder(settings, catalogue)
        , recorder(store, ring)
        , charts({catalogue, decoder.GetConverter(), ring, store})
        , dashboard(settings, outside.sound)
        , session({settings, settingsFile, settingsState, catalogue, decoder, dataPage, store,
              recorder, triggers, charts, dashboard, outside.shell, outside.view, markers})
        , link(outside.port, outside.clock, outside.shell, settings, session, calibration)
        , portCheck(outside.port, settings, outside.clock)
        , logCommands({settings, settingsFile, store, recorder, session, link, outside.shell,
              outside.sound, settingsState, calibration, charts, outside.view, files, markers})
        , exitRecovery({store, recorder, settings, calibration, link, logCommands, markers})
        , journal({store, recorder, settings, calibration, link, outside.clock, markers})
        , commands({session, link, charts, store, logCommands, settings, settingsFile,
              settingsState, decoder, outside.shell, files})
        , settingsCommands({settings, settingsFile, settingsState, session, link})
        , chartController(session, charts, settings, store)
        , compare(catalogue, decoder.GetConverter(), store)
        , xy(catalogue, decoder.GetConverter(), store, settings)
    {
        // Both followers are registered after every member exists, so the chart model never holds
        // a reference to an unbuilt object.
        charts.AddFollower(compare);
        charts.AddFollower(xy);
        settingsFile.writeThrough(files);
        // Session is declared before link and portCheck, which take session in their own
        // constructors, so session can only get them here. The lambda keeps this core's address,
        // so the session's quick save always reaches this object's logCommands.
        session.attach(link, portCheck, [this] { logCommands.QuickSave(); });
        commands.attachRecovery(exitRecovery, journal);
        // The journal is declared after session, so its step is handed over here, again through
        // this core's address.
        session.attachJournal([this] { journal.Step(); });
    }

    // First made, last gone: every part below may hand it writes.
    FileWrites files;
    Settings settings;
    SettingsState settingsState;
    SettingsFile settingsFile;
    CalibrationState calibration;
    ChannelCatalogue catalogue;
    FrameDecoder decoder;
    DataPage dataPage;
    FrameRing ring;
    FrameStore store;
    Recorder recorder;
    RecordingTriggers triggers;
    ChartModel charts;
    EventMarkers markers;
    Dashboard dashboard;
    Session session;
    // Link is constructed from session and calibration; moving it above either would pass it
    // references to objects not yet built.
    Link link;
    PortCheck portCheck;
    LogCommands logCommands;
    ExitRecovery exitRecovery;
    RecordingJournal journal;
    ConsoleCommands commands;
    SettingsCommands settingsCommands;
    StartupTimer startupTimer;
    ChartController chartController;
    RunCompare compare;
    XyPlot xy;
};

} // namespace th
