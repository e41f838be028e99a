/*
 * Tests for SettingsFile against a settings file in a fresh temporary directory per test. They
 * cover defaults when there is no file, mending of out-of-range and unreadable values, keys read
 * only at start-up, and full writes that change only their own lines. They also cover partial
 * writes, the exit write and failed writes. Read takes the settings, a start-up flag and a
 * SettingsState; the writes return false on failure. Expected files come from the test data folder
 * and are compared whole, or the written text is searched for single lines.
 */
#include "file_bytes.h"
#include "write_fault.h"

#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;

using filetest::NewFileText;
using filetest::ReadText;

// Splits text at newlines. getline drops each newline and a final newline adds no empty entry, so
// two texts with the same lines give equal vectors.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Fixture(const char* name)
{
    // TALLYHAWK_TEST_DATA is used as the folder holding the hand-made .ini files.
    return ReadText(fs::path(TALLYHAWK_TEST_DATA) / name);
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A random number in the name keeps each test in its own directory.
        dir_
            = fs::temp_directory_path() / ("th_settings_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner rights are restored first because one test makes the directory read-only, which
        // would stop remove_all from deleting the file inside it. Errors are ignored so teardown
        // cannot fail.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path Path() const { return dir_ / "Tallyhawk.INI"; }
    // Each call builds a new SettingsFile on the same path.
    SettingsFile File() const { return SettingsFile(Path()); }
    void Put(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }
    std::string Contents() const { return ReadText(Path()); }

    // Settings as read at start-up from the given file text.
    Settings ReadFrom(const std::string& text) const
    {
        Put(text);
        Settings settings;
        SettingsState state;
        // A start-up read, so the keys read only at start-up are taken as well. The return value
        // is not checked here.
        File().Read(settings, true, state);
        return settings;
    }

    fs::path dir_;
};

TEST_F(SettingsFileTest, FirstStartWithoutFileGivesDefaults)
{
    Settings settings;
    // Set first to show that a read with no file replaces memory with the defaults.
    settings.comm.frameRate = 7; // whatever was in memory does not count
    SettingsState state;
    EXPECT_TRUE(File().Read(settings, true, state));
    EXPECT_EQ(settings.startupPage, 1);
    EXPECT_EQ(settings.comm.port, 0);
    EXPECT_TRUE(settings.comm.autoPort);
    EXPECT_EQ(settings.comm.frameRate, 18);
    EXPECT_EQ(settings.barometer, 101.3f);
    EXPECT_EQ(settings.analog.ecmReferenceVoltage, 4.95f);
    EXPECT_EQ(settings.graphChannel, (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(settings.quickSave.defaultComment, "Quick Save File");
    EXPECT_EQ(settings.analog.custom[1].longName, "Analog Input 5 Pressure Sensor");
    // Reading creates nothing; the file appears only with the write below.
    EXPECT_FALSE(fs::exists(Path()));

    EXPECT_TRUE(File().Write(settings));
    const std::string text = Contents();
    // Floats are written as their double value with up to 15 significant digits, so 101.3f appears
    // as 101.300003051758 and 4.95f as 4.94999980926514.
    EXPECT_NE(text.find(NewFileText("\nBarometer=101.300003051758\n")), std::string::npos);
    EXPECT_NE(
        text.find(NewFileText("\nECMReferenceVoltage=4.94999980926514\n")), std::string::npos);
}

TEST_F(SettingsFileTest, OutOfRangeValuesAreMendedAndWrittenBackMended)
{
    const Settings settings = ReadFrom("[Comm]\nFrameRate=30\n[Data]\nECMReferenceVoltage=6\n"
                                       "[AnalogChannels]\nAnalog1=258\nAnalog2Filt=7\n"
                                       "Analog3Filt=-1\nAnalog4OffsetVolts=0.75\n"
                                       "[Graphs]\nGraph1Channel=99\nGraph2Channel=22\n"
                                       "Graph3Channel=-1\n");
    EXPECT_EQ(settings.comm.frameRate, 30); // the poll timer limits it to 18
    // The values read come back mended: a reference of 6 becomes 5.24, Analog1 258 becomes 2, and
    // smoothing values 7 and -1 become 0. Graph channels 99 and -1 fall back to the defaults of
    // their slots, 0 and 2, while 22 stays.
    EXPECT_EQ(settings.analog.ecmReferenceVoltage, 5.24f);
    EXPECT_EQ(settings.analog.sensorType[0], 2);
    EXPECT_EQ(settings.analog.smoothing[1], 0);
    EXPECT_EQ(settings.analog.smoothing[2], 0);
    EXPECT_EQ(settings.analog.offsetVolts[3], 0.75f); // the offset byte treats it as 0
    EXPECT_EQ(settings.graphChannel, (std::array<int, 4>{0, 22, 2, 3}));

    ASSERT_TRUE(File().Write(settings));
    const std::string text = Contents();
    // The write stores the mended values, not the text that was read.
    for (const char* line : {"FrameRate=30", "ECMReferenceVoltage=5.23999977111816", "Analog1=2",
             "Analog2Filt=0", "Analog3Filt=0", "Graph1Channel=0"})
        EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line;

    // A frame rate of 2 is raised to 5, and a reference of 4.5 to the lower limit 4.76.
    EXPECT_EQ(ReadFrom("[Comm]\nFrameRate=2\n").comm.frameRate, 5);
    EXPECT_EQ(ReadFrom("[Data]\nECMReferenceVoltage=4.5\n").analog.ecmReferenceVoltage, 4.76f);
}

TEST_F(SettingsFileTest, CorrectionGaugeOnlyWhereTheLoggerSendsIt)
{
    struct Case {
        const char* text;
        int gauge;
    };
    // Gauge 4 is kept only when one of the two other keys shown is present; 3 is kept on its own;
    // 5 and -1 become 0.
    const Case cases[] = {
        {"[Custom]\nLV8Gauge=4\n", 0},
        {"[Custom]\nLV8Gauge=4\n[Debug]\nSpoolcraft=1\n", 4},
        {"[Custom]\nLV8Gauge=4\n[Data]\nMAFRangeIndex=3\n", 4},
        {"[Custom]\nLV8Gauge=3\n", 3},
        {"[Custom]\nLV8Gauge=5\n[Debug]\nSpoolcraft=1\n", 0},
        {"[Custom]\nLV8Gauge=-1\n", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFrom(c.text).lv8Gauge, c.gauge) << c.text;
}

TEST_F(SettingsFileTest, IntegerKeysTakeHexAndSignedText)
{
    // Integer keys read hex (0x1F gives 31) and signed text, and a flag set to -3 reads as true.
    const Settings settings
        = ReadFrom("[Comm]\nPort=0x1F\n[Pellow]\nO2GaugeSetting=-3\n[Startup]\nAutoConnect=-3\n");
    EXPECT_EQ(settings.comm.port, 31);
    EXPECT_EQ(settings.o2GaugeSetting, -3);
    EXPECT_TRUE(settings.autoConnect);
}

// The port box shows Port + 1 within 1-256 and wraps what lies above to 1: a Port it cannot
// show becomes port 1, so the box and the next write agree.
TEST_F(SettingsFileTest, PortOutsideTheBoxBecomesTheFirstPort)
{
    // 255 is kept as a port; 256, -1 and the largest int all become 0, the last without
    // overflowing.
    const struct {
        const char* text;
        int port;
    } cases[] = {
        {"[Comm]\nPort=255\n", 255},
        {"[Comm]\nPort=256\n", 0},
        {"[Comm]\nPort=-1\n", 0},
        {"[Comm]\nPort=2147483647\n", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFrom(c.text).comm.port, c.port) << c.text;
}

TEST_F(SettingsFileTest, EveryKeyReachesItsOwnField)
{
    const Settings s = ReadFrom(Fixture("settings_hand_edited.ini"));
    EXPECT_TRUE(s.debug.debugModeEnabled);
    EXPECT_EQ(s.glancer.displayWB, true);
    EXPECT_EQ(s.glancer.displayAutoBaro, false);
    EXPECT_EQ(s.glancer.displayGLCGComms, true);
    EXPECT_FALSE(s.comm.autoPort);
    EXPECT_EQ(s.comm.port, 4);
    EXPECT_EQ(s.graphChannel, (std::array<int, 4>{4, 5, 6, 7}));
    EXPECT_EQ(s.analog.sensorType, (std::array<int, 5>{1, 2, 1, 4, 8}));
    EXPECT_EQ(s.analog.smoothing, (std::array<int, 5>{1, 2, 3, 0, 1}));
    EXPECT_EQ(s.analog.offsetVolts, (std::array<float, 5>{0.125f, -0.25f, 0.375f, -0.5f, 0.5f}));
    EXPECT_EQ(s.analog.custom[0].tag, "FP4");
    EXPECT_EQ(s.analog.custom[0].graphMax, 4.0f);
    EXPECT_EQ(s.analog.custom[1].longName, "Oil Pressure (In 5)");
    EXPECT_EQ(s.analog.custom[1].minVolt, 0.75f);
    EXPECT_EQ(s.quickSave.defaultFilename, "C:\\Logs\\Run");
    EXPECT_EQ(s.r7Serial, 0); // written only

    // Names, order and values of the full write, checked against a file made by hand.
    fs::remove(Path());
    // With the file removed, the full write builds it from nothing, so the result must match the
    // second fixture exactly.
    ASSERT_TRUE(File().Write(s));
    EXPECT_EQ(Contents(), NewFileText(Fixture("settings_full_write.ini")));
}

TEST_F(SettingsFileTest, FullWriteKeepsEveryOtherLineByteForByte)
{
    const std::string before = Fixture("settings_hand_edited.ini");
    Settings settings = ReadFrom(before);
    settings.barometer = 101.3f;
    settings.startupPage = 0;
    settings.triggers.tps = 3.5f;
    settings.quickSave.fileSerialNumber = 18;
    settings.analog.custom[1].tag = "XY5";
    settings.r7Serial = 4321;
    settings.glancer.displayWB = false; // not part of the full write
    // Also left out of the full write, so its line must stay as it was.
    settings.debug.debugModeEnabled = false;
    ASSERT_TRUE(File().Write(settings));

    const auto oldLines = Lines(before);
    const auto newLines = Lines(Contents());
    // Same line count: the write replaces lines in place and neither adds nor drops any.
    ASSERT_EQ(newLines.size(), oldLines.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < oldLines.size(); ++i) {
        if (newLines[i] != oldLines[i])
            changed.push_back(newLines[i]);
    }
    // Only the lines of the six written values differ, listed in the order they appear in the
    // file.
    EXPECT_EQ(changed,
        (std::vector<std::string>{"Page=0", "Barometer=101.300003051758", "R7Serial=4321",
            "TPS=3.5", "FileSerialNumber=18", "CustomAnalog5Tag=XY5"}));
}

TEST_F(SettingsFileTest, HostileFileLoadsWithDefaultsForBadKeys)
{
    std::string text = Fixture("settings_hostile.ini");
    // Appended: a TPS value of 200000 nines, a 300000-character line with no '=', and KNR=1.5 with
    // no final newline, which must still be read.
    text += "\n[Triggers]\nTPS=" + std::string(200000, '9') + "\n" + std::string(300000, 'z')
        + "\nKNR=1.5";
    const Settings s = ReadFrom(text);
    const Settings d;
    // Comparisons with d show keys that fell back to their defaults; the others show the value the
    // reader made of the fixture's text.
    EXPECT_EQ(s.comm.graphSkip, d.comm.graphSkip);
    EXPECT_EQ(s.comm.frameRate, d.comm.frameRate);
    EXPECT_EQ(s.comm.port, 0); // wrapped as the port box wraps, not an overflow
    EXPECT_TRUE(s.comm.autoPort);
    EXPECT_EQ(s.barometer, d.barometer);
    EXPECT_EQ(s.vehicleSpeedScale, d.vehicleSpeedScale);
    EXPECT_EQ(s.analog.ecmReferenceVoltage, 5.1f);
    EXPECT_EQ(s.afrChartMax, d.afrChartMax);
    EXPECT_EQ(s.afrChartMin, d.afrChartMin);
    EXPECT_EQ(s.boostChartMax, d.boostChartMax);
    EXPECT_EQ(s.boostChartMin, d.boostChartMin); // rounds beyond the largest float
    EXPECT_EQ(s.analog.mafRangeIndex, d.analog.mafRangeIndex);
    EXPECT_EQ(s.lv8Gauge, 0);
    EXPECT_EQ(s.o2GaugeSetting, d.o2GaugeSetting);
    EXPECT_EQ(s.analog.custom[0].maxValue, 0.0f); // rounds to zero
    EXPECT_EQ(s.analog.custom[0].minVolt, -std::numeric_limits<float>::max());
    EXPECT_EQ(s.analog.custom[0].graphMax, d.analog.custom[0].graphMax);
    EXPECT_EQ(s.knockWarningThreshold, std::numeric_limits<float>::max());
    EXPECT_EQ(s.startupPage, d.startupPage);
    EXPECT_EQ(s.analog.sensorType, (std::array<int, 5>{0, 2, 0, 0, 0}));
    EXPECT_EQ(s.analog.smoothing, (std::array<int, 5>{0, 0, 3, 0, 0}));
    EXPECT_EQ(s.analog.offsetVolts[0], 0.0f);
    EXPECT_EQ(s.quickSave.defaultComment, "  spaced \x01 comment");
    EXPECT_EQ(s.quickSave.fileSerialNumber, 0);
    EXPECT_EQ(s.graphChannel, (std::array<int, 4>{0, 9, 2, 3}));
    EXPECT_EQ(s.rpmWarningThreshold, 6000.0f);
    // The 200000-digit TPS falls back to its default, while KNR on the unterminated last line is
    // read.
    EXPECT_EQ(s.triggers.tps, d.triggers.tps);
    EXPECT_EQ(s.triggers.knr, 1.5f);

    // Writing keeps the garbage and reads back to the same settings.
    ASSERT_TRUE(File().Write(s));
    const std::string after = Contents();
    // The length of 20 is given because the text starts with a NUL byte, which would otherwise end
    // the string at once. The write keeps such lines, the long z line included.
    EXPECT_NE(
        after.find(std::string("\x00\x01\x02\xff\xfe a garbage line", 20)), std::string::npos);
    EXPECT_NE(after.find(std::string(300000, 'z')), std::string::npos);
    // Reading the written file again gives the same values.
    Settings again;
    SettingsState state;
    File().Read(again, true, state);
    EXPECT_EQ(again.quickSave.defaultComment, s.quickSave.defaultComment);
    EXPECT_EQ(again.barometer, s.barometer);
    EXPECT_EQ(again.comm.port, s.comm.port);
    EXPECT_EQ(again.triggers.knr, s.triggers.knr);
}

TEST_F(SettingsFileTest, LargestFloatsSurviveAWriteAndARead)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    Settings settings;
    settings.vehicleSpeedScale = kMax;
    settings.boostChartMin = -kMax;
    // The smallest subnormal float is written and read back as well.
    settings.knockWarningThreshold = std::numeric_limits<float>::denorm_min();
    ASSERT_TRUE(File().Write(settings));
    // The 15-digit form lies just above the largest float and rounds back to it.
    EXPECT_NE(Contents().find(NewFileText("\nVehicleSpeedScale=3.40282346638529e+38\n")),
        std::string::npos);
    Settings again;
    SettingsState state;
    ASSERT_TRUE(File().Read(again, true, state));
    // The 15-digit text reads back as exactly the largest float and its negative.
    EXPECT_EQ(again.vehicleSpeedScale, kMax);
    EXPECT_EQ(again.boostChartMin, -kMax);
    EXPECT_EQ(again.knockWarningThreshold, std::numeric_limits<float>::denorm_min());
}

TEST_F(SettingsFileTest, ReplacedFileKeepsItsPermissions)
{
    Put("[Data]\nBarometer=95\n");
    const auto mode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(Path(), mode);
    // Some file systems ignore permission bits, so the test skips there instead of failing.
    if (fs::status(Path()).permissions() != mode)
        GTEST_SKIP() << "this file system keeps no permission bits";
    // The write replaces the file, yet the owner read and write bits set above remain.
    ASSERT_TRUE(File().Write(Settings{}));
    EXPECT_EQ(fs::status(Path()).permissions(), mode);
    EXPECT_NE(Contents().find("Barometer=101.300003051758"), std::string::npos);
}

TEST_F(SettingsFileTest, OnceKeysAreReadOnlyAtStartUp)
{
    // First comes a start-up read.
    Put("[Startup]\nPage=3\n[Comm]\nPort=4\nAutoPort=0\nGraphSkip=2\n[Graphs]\nGraph1Channel=5\n"
        "[Triggers]\nTPS=1.5\n");
    Settings settings;
    SettingsState state;
    File().Read(settings, true, state);
    settings.startupPage = 2; // the user moved on
    settings.triggers.knr = 20; // typed but not written

    Put("[Startup]\nPage=4\n[Comm]\nPort=6\nAutoPort=1\nGraphSkip=3\n[Graphs]\nGraph1Channel=8\n");
    // A later read keeps the start-up-only keys Page, Port, AutoPort and Graph1Channel as they are
    // in memory. It still takes GraphSkip from the file, and keys missing from the file go back to
    // their defaults.
    File().Read(settings, false, state);
    EXPECT_EQ(settings.startupPage, 2);
    EXPECT_EQ(settings.comm.port, 4);
    EXPECT_FALSE(settings.comm.autoPort);
    EXPECT_EQ(settings.graphChannel[0], 5);
    EXPECT_EQ(settings.comm.graphSkip, 3);
    EXPECT_EQ(settings.triggers.tps, 3.0f); // key gone: the default, not the earlier value
    EXPECT_EQ(settings.triggers.knr, 10.0f);
}

TEST_F(SettingsFileTest, PartialWritesStoreOnlyTheirKeys)
{
    Settings settings;
    settings.glancer.displayEGT = true;
    settings.analog.offsetVolts[1] = -0.5f;
    settings.quickSave.fileSerialNumber = 5;
    settings.barometer = 90.0f; // in no partial write
    struct Case {
        // A pointer to a const member function lets the three partial writes run in one loop.
        bool (SettingsFile::*write)(const Settings&) const;
        const char* text;
    };
    // Each write stores only its own sections. The barometer of 90 appears in none of them, and
    // keys left unset, such as the default file name, are written with their defaults.
    const Case cases[] = {
        {&SettingsFile::WriteOptions,
            "[Comm]\nAutoPort=1\n\n[GlancerConfig]\nDisplayWB=0\nDisplayMAP=0\nDisplayBoost=0\n"
            "DisplayEGT=1\nDisplayAutoBaro=1\nDisplayGLCG_Comms=1\n"},
        {&SettingsFile::WriteAnalogAdjustment,
            "[Data]\nECMReferenceVoltage=4.94999980926514\n\n[AnalogChannels]\n"
            "Analog1OffsetVolts=0\nAnalog2OffsetVolts=-0.5\nAnalog3OffsetVolts=0\n"
            "Analog4OffsetVolts=0\nAnalog5OffsetVolts=0\n"},
        {&SettingsFile::WriteQuickSave,
            "[QuickSave]\nDefaultFilename=QuickSave\nDefaultComment=Quick Save File\n"
            "FileSerialNumber=5\nAutosaveAfterRecording=0\n"},
    };
    for (const auto& c : cases) {
        // Each partial write starts with no file, so the expected text is the whole file it
        // creates.
        fs::remove(Path());
        ASSERT_TRUE((File().*c.write)(settings));
        EXPECT_EQ(Contents(), NewFileText(c.text));
    }
}

TEST_F(SettingsFileTest, ExitWriteSkippedWhileALogsAnalogConfigurationIsInForce)
{
    Put("[Data]\nBarometer=95\n");
    Settings settings;
    SettingsState state;
    File().Read(settings, true, state);
    settings.barometer = 80.0f;

    state.analogFromLog = true;
    // While a log's analog configuration is in force, the exit write is skipped; it still reports
    // success and leaves the file untouched.
    EXPECT_FALSE(SettingsFile::ShouldWriteAtExit(state));
    EXPECT_TRUE(File().WriteAtExit(settings, state));
    EXPECT_EQ(Contents(), "[Data]\nBarometer=95\n");

    File().Read(settings, false, state); // reading applies, which ends the log's hold
    EXPECT_FALSE(state.analogFromLog);
    settings.barometer = 80.0f;
    // With the hold ended, the exit write stores the changed barometer, written as 80.
    EXPECT_TRUE(File().WriteAtExit(settings, state));
    EXPECT_NE(Contents().find("Barometer=80\n"), std::string::npos);
}

TEST_F(SettingsFileTest, FailedWriteReturnsFalseAndKeepsTheOldFile)
{
    Put("[Data]\nBarometer=95\n");
    Settings settings;
    // With this guard in scope, a full and a partial write must both return false, and the old
    // text must remain.
    const FailingMoveIntoPlace fault;
    EXPECT_FALSE(File().Write(settings));
    EXPECT_FALSE(File().WriteOptions(settings));
    EXPECT_EQ(Contents(), "[Data]\nBarometer=95\n");
}

TEST_F(SettingsFileTest, WriteIntoReadOnlyDirectoryFails)
{
    Put("[Data]\nBarometer=95\n");
    Settings settings;
    // The owner may only read and list the directory; TearDown restores the rights.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(dir_ / "probe")) // privileged users write anyway
        GTEST_SKIP() << "directory permissions are not enforced for this user";
    // The write fails and the file keeps its old text.
    EXPECT_FALSE(File().Write(settings));
    EXPECT_EQ(Contents(), "[Data]\nBarometer=95\n");
}

} // namespace
} // namespace th
