/*
 * Holds the table that binds each settings-file key to a field of Settings, says when reading
 * visits the key and says which writes carry it. It also holds the section order in which reading
 * visits the keys. Each entry reaches its field through a plain function pointer that returns a
 * reference, so one reader or writer can serve int, bool, float, text and the 16-bit serial alike
 * by visiting the variant. Both tables are namespace-scope arrays handed out as spans, so they
 * live for the whole run. An entry that omits the last two members is read at Start and carried by
 * the full write only.
 */
#include "settings/settings_keys.h"

namespace th {

namespace {

// These are per-index accessors. Each instantiation is a distinct function, so the repeated graph
// and analog keys share one body yet each still stores a captureless function pointer with its
// index fixed.
template <std::size_t I> int& GraphChannel(Settings& s)
{
    return s.graphChannel[I];
}
template <std::size_t I> int& AnalogType(Settings& s)
{
    return s.analog.sensorType[I];
}
template <std::size_t I> int& AnalogSmoothing(Settings& s)
{
    return s.analog.smoothing[I];
}
// AnalogOffset returns float&, so the offset keys take the FloatField alternative while the other
// analog accessors take IntField.
template <std::size_t I> float& AnalogOffset(Settings& s)
{
    return s.analog.offsetVolts[I];
}

template <std::size_t I, std::string CustomSensor::*Member> std::string& CustomText(Settings& s)
{
    return s.analog.custom[I].*Member;
}

template <std::size_t I, float CustomSensor::*Member> float& CustomFloat(Settings& s)
{
    return s.analog.custom[I].*Member;
}

// Each of these masks joins the full write with one partial write: kOptionKeysWrite is 1|2 = 3,
// kAnalogAdjust is 1|4 = 5 and kQuickSave is 1|8 = 9. A key carrying only kWriteOptions, as every
// GlancerConfig key does, is left out of the full write, and kWriteNone keeps the Debug keys out
// of every write.
constexpr std::uint8_t kOptionKeysWrite = kWriteFull | kWriteOptions;
constexpr std::uint8_t kAnalogAdjust = kWriteFull | kWriteAnalogAdjust;
constexpr std::uint8_t kQuickSave = kWriteFull | kWriteQuickSave;
constexpr auto kStart = ReadWhen::Start;
constexpr auto kOnce = ReadWhen::Once;

using CS = CustomSensor;

// The keys of each section stay together. The unary plus turns each captureless lambda into the
// function pointer whose return type picks one variant alternative. Port and the four graph
// channels are read once and are still carried by the full write; PortStablePath adds
// kWriteUnlessNew, giving 1|16 = 17. R7Serial is never read but is written by the full write.
// Counting the masks: four keys carry kWriteQuickSave, six carry kWriteAnalogAdjust
// (ECMReferenceVoltage and the five offsets) and seven carry kWriteOptions (AutoPort and the six
// Glancer keys).
const SettingKey kKeys[] = {
    // Edited by hand only.
    {"Debug", "DebugModeEnabled", +[](Settings& s) -> bool& { return s.debug.debugModeEnabled; },
        kStart, kWriteNone},
    {"Debug", "Spoolcraft", +[](Settings& s) -> int& { return s.debug.spoolcraft; }, kStart,
        kWriteNone},
    {"Debug", "TuneEnabled", +[](Settings& s) -> bool& { return s.debug.tuneEnabled; }, kStart,
        kWriteNone},
    {"Debug", "QV-R", +[](Settings& s) -> bool& { return s.debug.qvr; }, kStart, kWriteNone},

    {"Comm", "AutoPort", +[](Settings& s) -> bool& { return s.comm.autoPort; }, kOnce,
        kOptionKeysWrite},
    {"Comm", "Port", +[](Settings& s) -> int& { return s.comm.port; }, kOnce},
    {"Comm", "PortStablePath", +[](Settings& s) -> std::string& { return s.comm.portStablePath; },
        kOnce, kWriteFull | kWriteUnlessNew},
    {"Comm", "GraphSkip", +[](Settings& s) -> int& { return s.comm.graphSkip; }},
    {"Comm", "FrameRate", +[](Settings& s) -> int& { return s.comm.frameRate; }},

    // The options write stores these after "Comm" AutoPort; the full write skips them.
    {"GlancerConfig", "DisplayWB", +[](Settings& s) -> bool& { return s.glancer.displayWB; },
        kStart, kWriteOptions},
    {"GlancerConfig", "DisplayMAP", +[](Settings& s) -> bool& { return s.glancer.displayMAP; },
        kStart, kWriteOptions},
    {"GlancerConfig", "DisplayBoost", +[](Settings& s) -> bool& { return s.glancer.displayBoost; },
        kStart, kWriteOptions},
    {"GlancerConfig", "DisplayEGT", +[](Settings& s) -> bool& { return s.glancer.displayEGT; },
        kStart, kWriteOptions},
    {"GlancerConfig", "DisplayAutoBaro",
        +[](Settings& s) -> bool& { return s.glancer.displayAutoBaro; }, kStart, kWriteOptions},
    {"GlancerConfig", "DisplayGLCG_Comms",
        +[](Settings& s) -> bool& { return s.glancer.displayGLCGComms; }, kStart, kWriteOptions},

    {"Startup", "Page", +[](Settings& s) -> int& { return s.startupPage; }, kOnce},
    {"Startup", "AutoConnect", +[](Settings& s) -> bool& { return s.autoConnect; }},

    {"Graphs", "Graph1Channel", &GraphChannel<0>, kOnce},
    {"Graphs", "Graph2Channel", &GraphChannel<1>, kOnce},
    {"Graphs", "Graph3Channel", &GraphChannel<2>, kOnce},
    {"Graphs", "Graph4Channel", &GraphChannel<3>, kOnce},

    {"Data", "MAFRangeIndex", +[](Settings& s) -> int& { return s.analog.mafRangeIndex; }},
    {"Data", "Barometer", +[](Settings& s) -> float& { return s.barometer; }},
    {"Data", "VehicleSpeedScale", +[](Settings& s) -> float& { return s.vehicleSpeedScale; }},
    {"Data", "ECMReferenceVoltage",
        +[](Settings& s) -> float& { return s.analog.ecmReferenceVoltage; }, kStart, kAnalogAdjust},
    {"Data", "AFRChartMax", +[](Settings& s) -> float& { return s.afrChartMax; }},
    {"Data", "AFRChartMin", +[](Settings& s) -> float& { return s.afrChartMin; }},
    {"Data", "BoostChartMax", +[](Settings& s) -> float& { return s.boostChartMax; }},
    {"Data", "BoostChartMin", +[](Settings& s) -> float& { return s.boostChartMin; }},

    {"Pellow", "O2GaugeSetting", +[](Settings& s) -> int& { return s.o2GaugeSetting; }},

    {"Configuration", "R7Serial", +[](Settings& s) -> std::uint16_t& { return s.r7Serial; },
        ReadWhen::Never},

    {"AnalogChannels", "Analog1", &AnalogType<0>},
    {"AnalogChannels", "Analog2", &AnalogType<1>},
    {"AnalogChannels", "Analog3", &AnalogType<2>},
    {"AnalogChannels", "Analog4", &AnalogType<3>},
    {"AnalogChannels", "Analog5", &AnalogType<4>},
    {"AnalogChannels", "Analog1Filt", &AnalogSmoothing<0>},
    {"AnalogChannels", "Analog2Filt", &AnalogSmoothing<1>},
    {"AnalogChannels", "Analog3Filt", &AnalogSmoothing<2>},
    {"AnalogChannels", "Analog4Filt", &AnalogSmoothing<3>},
    {"AnalogChannels", "Analog5Filt", &AnalogSmoothing<4>},
    {"AnalogChannels", "Analog1OffsetVolts", &AnalogOffset<0>, kStart, kAnalogAdjust},
    {"AnalogChannels", "Analog2OffsetVolts", &AnalogOffset<1>, kStart, kAnalogAdjust},
    {"AnalogChannels", "Analog3OffsetVolts", &AnalogOffset<2>, kStart, kAnalogAdjust},
    {"AnalogChannels", "Analog4OffsetVolts", &AnalogOffset<3>, kStart, kAnalogAdjust},
    {"AnalogChannels", "Analog5OffsetVolts", &AnalogOffset<4>, kStart, kAnalogAdjust},

    {"DisplayConfig", "AnalogSpark", +[](Settings& s) -> bool& { return s.analog.wotSpark; }},

    {"Custom", "LV8Gauge", +[](Settings& s) -> int& { return s.lv8Gauge; }},

    {"Triggers", "TPS", +[](Settings& s) -> float& { return s.triggers.tps; }},
    {"Triggers", "KNR", +[](Settings& s) -> float& { return s.triggers.knr; }},
    {"Triggers", "MinRecordingSec",
        +[](Settings& s) -> float& { return s.triggers.minRecordingSec; }},
    {"Triggers", "TPS_TrigEnabled", +[](Settings& s) -> bool& { return s.triggers.tpsEnabled; }},
    {"Triggers", "KNR_TrigEnabled", +[](Settings& s) -> bool& { return s.triggers.knrEnabled; }},
    {"Triggers", "NewDTC_TrigEnabled",
        +[](Settings& s) -> bool& { return s.triggers.newDtcEnabled; }},

    {"QuickSave", "DefaultFilename",
        +[](Settings& s) -> std::string& { return s.quickSave.defaultFilename; }, kStart,
        kQuickSave},
    {"QuickSave", "DefaultComment",
        +[](Settings& s) -> std::string& { return s.quickSave.defaultComment; }, kStart,
        kQuickSave},
    {"QuickSave", "FileSerialNumber",
        +[](Settings& s) -> int& { return s.quickSave.fileSerialNumber; }, kStart, kQuickSave},
    {"QuickSave", "AutosaveAfterRecording",
        +[](Settings& s) -> bool& { return s.quickSave.autosaveAfterRecording; }, kStart,
        kQuickSave},

    {"ConverterSlip", "RatioLowGear", +[](Settings& s) -> float& { return s.ratioLowGear; }},
    {"ConverterSlip", "RatioMidGear", +[](Settings& s) -> float& { return s.ratioMidGear; }},
    {"ConverterSlip", "RatioHighGear", +[](Settings& s) -> float& { return s.ratioHighGear; }},

    {"Warnings", "KnockWarningThreshold",
        +[](Settings& s) -> float& { return s.knockWarningThreshold; }},
    {"Warnings", "RPMWarningThreshold",
        +[](Settings& s) -> float& { return s.rpmWarningThreshold; }},

    {"CustomAnalog4", "CustomAnalog4Name", &CustomText<0, &CS::name>},
    {"CustomAnalog4", "CustomAnalog4LongName", &CustomText<0, &CS::longName>},
    {"CustomAnalog4", "CustomAnalog4Tag", &CustomText<0, &CS::tag>},
    {"CustomAnalog4", "CustomAnalog4GaugeMin", &CustomFloat<0, &CS::gaugeMin>},
    {"CustomAnalog4", "CustomAnalog4GaugeMax", &CustomFloat<0, &CS::gaugeMax>},
    {"CustomAnalog4", "CustomAnalog4GraphMin", &CustomFloat<0, &CS::graphMin>},
    {"CustomAnalog4", "CustomAnalog4GraphMax", &CustomFloat<0, &CS::graphMax>},
    {"CustomAnalog4", "CustomAnalog4MinValue", &CustomFloat<0, &CS::minValue>},
    {"CustomAnalog4", "CustomAnalog4MaxValue", &CustomFloat<0, &CS::maxValue>},
    {"CustomAnalog4", "CustomAnalog4MinVolt", &CustomFloat<0, &CS::minVolt>},
    {"CustomAnalog4", "CustomAnalog4MaxVolt", &CustomFloat<0, &CS::maxVolt>},

    {"CustomAnalog5", "CustomAnalog5Name", &CustomText<1, &CS::name>},
    {"CustomAnalog5", "CustomAnalog5LongName", &CustomText<1, &CS::longName>},
    {"CustomAnalog5", "CustomAnalog5Tag", &CustomText<1, &CS::tag>},
    {"CustomAnalog5", "CustomAnalog5GaugeMin", &CustomFloat<1, &CS::gaugeMin>},
    {"CustomAnalog5", "CustomAnalog5GaugeMax", &CustomFloat<1, &CS::gaugeMax>},
    {"CustomAnalog5", "CustomAnalog5GraphMin", &CustomFloat<1, &CS::graphMin>},
    {"CustomAnalog5", "CustomAnalog5GraphMax", &CustomFloat<1, &CS::graphMax>},
    {"CustomAnalog5", "CustomAnalog5MinValue", &CustomFloat<1, &CS::minValue>},
    {"CustomAnalog5", "CustomAnalog5MaxValue", &CustomFloat<1, &CS::maxValue>},
    {"CustomAnalog5", "CustomAnalog5MinVolt", &CustomFloat<1, &CS::minVolt>},
    {"CustomAnalog5", "CustomAnalog5MaxVolt", &CustomFloat<1, &CS::maxVolt>},
};

// Start-up keys first, then those read once, then the rest.
const SettingsReadStep kReadOrder[] = {
    {"Debug", kStart},
    {"GlancerConfig", kStart},
    {"Startup", kStart},
    {"Comm", kStart},
    {"Graphs", kOnce},
    {"Startup", kOnce},
    {"Comm", kOnce},
    {"Data", kStart},
    {"Pellow", kStart},
    {"DisplayConfig", kStart},
    {"AnalogChannels", kStart},
    {"Custom", kStart},
    {"Warnings", kStart},
    {"Triggers", kStart},
    {"QuickSave", kStart},
    {"ConverterSlip", kStart},
    {"CustomAnalog4", kStart},
    {"CustomAnalog5", kStart},
};

} // namespace

// The span views the static array, so callers may keep it. Its size follows the entries of kKeys,
// with no separate count to update.
std::span<const SettingKey> SettingKeys()
{
    return kKeys;
}

// Each step names one section and one read time, so Startup and Comm appear twice: first for their
// Start keys, then for their Once keys. Graphs has only a Once step. Configuration has no step,
// which matches R7Serial being read Never. A section added to kKeys also needs a step here to be
// visited by this order.
std::span<const SettingsReadStep> SettingsReadOrder()
{
    return kReadOrder;
}

} // namespace th
