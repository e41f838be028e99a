/*
 * Builds and owns every long-lived part of the program in one object. Members initialise in
 * declaration order, so the settings, catalogue, decoder and data page exist before Session takes
 * references to them. Link and the command sets come after Session.
 */
#pragma once

#include "command/console_commands.h"
#include "command/settings_commands.h"
#include "command/startup_timer.h"
#include "frame/channel_catalogue.h"
#include "frame/data_page.h"
#include "frame/frame_decoder.h"
#include "link/poll_loop.h"
#include "record/session.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"
#include "tune/calibration_state.h"

#include <filesystem>

namespace th {

// All program state, created once at start and passed to whoever needs it.
struct ConsoleCore {
    ConsoleCore(SerialPort& port, Clock& clock, Shell& shell, SessionView& view,
        std::filesystem::path settingsPath)
        : settingsFile(std::move(settingsPath))
        , decoder(settings, catalogue)
        , session(
              {settings, settingsFile, settingsState, catalogue, decoder, dataPage, shell, view})
        , link(port, clock, shell, settings, session, calibration)
        , commands({session, link, settings, settingsFile, settingsState, decoder})
        , settingsCommands({settings, settingsFile, settingsState, session, link})
    {
        // Session is built before Link, so the two are joined here once both exist.
        session.attach(link);
    }

    Settings settings;
    SettingsState settingsState;
    SettingsFile settingsFile;
    CalibrationState calibration;
    ChannelCatalogue catalogue;
    FrameDecoder decoder;
    DataPage dataPage;
    Session session;
    // Must stay after session and calibration in this list, since its constructor receives both.
    Link link;
    ConsoleCommands commands;
    SettingsCommands settingsCommands;
    StartupTimer startupTimer;
};

} // namespace th
