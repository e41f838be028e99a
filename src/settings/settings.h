#pragma once

#include "settings/analog_config.h"

#include <array>
#include <cstdint>
#include <string>

namespace th {

// Every setting of the INI file, held in memory from the first read to the end of the
// program. Defaults are the values a first start without a file gets.
struct DebugSettings {
    bool debugModeEnabled = false;
    int spoolcraft = 0;
    bool tuneEnabled = false;
    bool qvr = false; // key "QV-R"
};

// Dash display options, sent to the logger as option bits.
struct GlancerSettings {
    bool displayWB = false;
    bool displayMAP = false;
    bool displayBoost = false;
    bool displayEGT = false;
    bool displayAutoBaro = true;
    bool displayGLCGComms = true;
};

struct CommSettings {
    bool autoPort = true;
    int port = 0; // port number minus 1
    // The stable path of the device the port number stood for when it was chosen; empty where
    // the device has none. At start it finds the device again when its number has moved.
    std::string portStablePath;
    int graphSkip = 1;
    int frameRate = 18;
};

struct TriggerSettings {
    float tps = 3.0f;
    float knr = 10.0f;
    float minRecordingSec = 10.0f;
    bool tpsEnabled = false;
    bool knrEnabled = false;
    bool newDtcEnabled = false;
};

struct QuickSaveSettings {
    std::string defaultFilename = "QuickSave";
    std::string defaultComment = "Quick Save File";
    int fileSerialNumber = 0;
    bool autosaveAfterRecording = false;
};

// The chart channels pick from the channel catalogue's entries.
inline constexpr int kCatalogueSize = 23;

struct Settings {
    DebugSettings debug;
    GlancerSettings glancer;
    CommSettings comm;
    int startupPage = 1;
    bool autoConnect = false;
    std::array<int, 4> graphChannel{0, 1, 2, 3};

    // Section "Data" (the MAF range and reference voltage live in the analog configuration).
    float barometer = 101.3f;
    float vehicleSpeedScale = 1.0f;
    float afrChartMax = 16.0f;
    float afrChartMin = 10.0f;
    float boostChartMax = 30.0f;
    float boostChartMin = -20.0f;

    int o2GaugeSetting = 0;
    std::uint16_t r7Serial = 0; // written only
    AnalogConfig analog;
    int lv8Gauge = 0;
    TriggerSettings triggers;
    QuickSaveSettings quickSave;
    float ratioLowGear = 0.0f;
    float ratioMidGear = 0.0f;
    float ratioHighGear = 0.0f;
    float knockWarningThreshold = 0.0f;
    float rpmWarningThreshold = 5500.0f;
};

} // namespace th
