/*
 * Turns each change on the config page into updates of the settings shared through Parts, and for
 * some changes into a settings write, an analog re-setup of the session or a title reset on the
 * link. Auto port and the analog selection are written at once; auto-connect, frame rate,
 * triggers, MAF range and WOT spark change only memory. PortBoxChanged returns the port number the
 * box must show afterwards.
 */
#include "command/settings_commands.h"

#include "link/link.h"
#include "link/port_discovery.h"
#include "record/session.h"
#include "settings/settings_apply.h"
#include "settings/settings_file.h"

namespace th {

SettingsCommands::SettingsCommands(const Parts& parts)
    : parts_(parts)
{
}

void SettingsCommands::AutoPortClicked(bool on)
{
    parts_.settings.comm.autoPort = on;
    (void)parts_.settingsFile.WriteOptions(parts_.settings);
}

int SettingsCommands::PortBoxChanged(int value)
{
    // The port is held 0-based, while the box shows it 1-based.
    CommSettings& comm = parts_.settings.comm;
    // The box set to the number the settings hold already (at start) keeps the device kept.
    const bool chosen = value != comm.port + 1;
    const int shown = CSpinEdit1Change(value, comm);
    // The path is taken for the number the box will show, which can differ from the value typed.
    if (chosen)
        comm.portStablePath = StablePathOf(parts_.link.devices(), shown);
    return shown;
}

void SettingsCommands::AutoConnectClicked(bool on)
{
    parts_.settings.autoConnect = on;
}

void SettingsCommands::FrameRateOrSkipChanged(int rate, int skip)
{
    parts_.settings.comm.frameRate = rate;
    parts_.settings.comm.graphSkip = skip;
}

void SettingsCommands::AnalogSelectChanged(
    const std::array<int, 5>& sensors, const std::array<int, 5>& smoothing)
{
    Settings& settings = parts_.settings;
    settings.analog.sensorType = sensors;
    settings.analog.smoothing = smoothing;
    // The selections are the user's now, no longer a loaded log's.
    parts_.settingsState.analogFromLog = false;
    parts_.session.AnalogSetup();
    parts_.link.setTitleText(kConsoleTitle);
    (void)parts_.settingsFile.WriteOnAnalogChange(settings);
}

void SettingsCommands::MafRangeClicked(int index)
{
    // Memory only: the write happens with the full settings write.
    parts_.settings.analog.mafRangeIndex = index;
    parts_.session.AnalogSetup();
}

void SettingsCommands::WotSparkClicked(bool on)
{
    parts_.settings.analog.wotSpark = on;
    parts_.session.AnalogSetup();
}

void SettingsCommands::TriggersChanged(
    bool tps, double tpsVolts, bool knock, double knockDegrees, bool codes, double recordSeconds)
{
    TriggerSettings& triggers = parts_.settings.triggers;
    triggers.tpsEnabled = tps;
    // The doubles from the widgets are narrowed to the float fields of the settings.
    triggers.tps = static_cast<float>(tpsVolts);
    triggers.knrEnabled = knock;
    triggers.knr = static_cast<float>(knockDegrees);
    triggers.newDtcEnabled = codes;
    triggers.minRecordingSec = static_cast<float>(recordSeconds);
}

int SettingsCommands::PortNumber() const
{
    // Example: a held port 0 is shown as 1.
    return parts_.settings.comm.port + 1;
}

bool TuneButtonVisible(const Settings& settings)
{
    // Either condition alone shows the button.
    return settings.debug.tuneEnabled || settings.analog.mafRangeIndex == kMafRangeSynthetic;
}

} // namespace th
