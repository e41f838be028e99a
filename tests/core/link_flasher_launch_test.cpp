/*
 * Tests starting the external flasher through btnReruzedADClick, using a fake launcher, temporary
 * folders and a LinkRig. The launch finds the logger's port, either manually or by the automatic
 * search stepped by ticks. It then asks the dialog seam for an update file and starts the flasher
 * in that file's folder, passing the port and the file name. Before starting it closes the port,
 * drops the loaded calibration and its unconfirmed marks, and closes the tune once. DeployFlasher
 * writes the carried flasher only when no file is at the target, and leaves no staged file behind.
 */
#include "fake_port.h"
#include "file_bytes.h"
#include "link/flasher_launch.h"
#include "write_fault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace th::linktest {
namespace {

namespace fs = std::filesystem;

// Starts nothing; a program that is not on disk cannot be started, as on a real system.
class FakeLauncher final : public ProcessLauncher {
public:
    // Records every start request, then reports success only if the program file exists. A missing
    // flasher therefore gives StartFailed while its request is still recorded.
    bool startDetached(const ProcessStart& start) override
    {
        starts.push_back(start);
        return fs::exists(start.program);
    }
    std::vector<ProcessStart> starts;
};

// Owns a directory under the system temp path with a random suffix and removes it with its
// contents on destruction. The error_code overload keeps the destructor from throwing. Copying is
// deleted so only one owner removes it.
class TempDir {
public:
    TempDir()
        : dir_(fs::temp_directory_path() / ("th_flasher_" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(dir_);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

// rig and launcher are declared before seams because seams is built from references to them. The
// dialog seam counts each opening and stores its answer callback, answering at once with chosen
// unless answerLater is set.
struct LaunchRig {
    LinkRig rig;
    FakeLauncher launcher;
    int dialogs = 0;
    int tuneCloses = 0;
    std::optional<fs::path> chosen;
    bool answerLater = false; // the dialog stays open until answer() is called
    UpdateFileChosen open;
    FlasherLaunchSeams seams{rig.link, rig.shell, launcher, rig.calibration,
        [this](UpdateFileChosen answer) {
            ++dialogs;
            open = std::move(answer);
            if (!answerLater)
                this->answer();
        },
        [this] { ++tuneCloses; }, PortNaming::ComNumber};
    std::optional<FlasherLaunch> outcome;

    // Empties open before calling the old callback with chosen, so a stored answer runs at most
    // once.
    void answer() { std::exchange(open, {})(chosen); }
    // Ticks at most 20 times, stopping as soon as an outcome arrives or the dialog opens.
    void launch()
    {
        btnReruzedADClick(seams, [this](FlasherLaunch result) { outcome = result; });
        // The automatic search looks for the probe's answer at the following ticks.
        for (int i = 0; i < 20 && !outcome && dialogs == 0; ++i)
            rig.tick();
    }

    // Review mode, calibration loaded and the port closed: the launch must open the port itself,
    // and tests can see the calibration dropped.
    LaunchRig()
    {
        rig.hooks.currentMode = OperatingMode::Review;
        rig.calibration.calLoaded = true;
        rig.port.close();
    }
};

struct LaunchCase {
    const char* name;
    bool autoPort;
    int port; // the port box's number, or where the logger answers with automatic selection
    PortNaming naming;
    const char* folder;
    bool flasherThere;
    const char* portArgument;
};

TEST(FlasherLaunch, StartsTheFlasherInTheUpdateFilesFolderWithPortAndName)
{
    const std::vector<LaunchCase> cases = {
        {"manual port 3", false, 3, PortNaming::ComNumber, "U", true, "COM3"},
        {"folder with spaces", false, 3, PortNaming::ComNumber, "Update files v2", true, "COM3"},
        {"flasher missing", false, 3, PortNaming::ComNumber, "U", false, "COM3"},
        {"automatic, logger on 5", true, 5, PortNaming::ComNumber, "U", true, "COM5"},
        {"device path", true, 5, PortNaming::DevicePath, "U", true, "/dev/ttyUSB4"},
    };
    for (const LaunchCase& c : cases) {
        TempDir temp;
        const fs::path folder = temp.path() / c.folder;
        fs::create_directories(folder);
        if (c.flasherThere)
            filetest::WriteAll(folder / kFlasherFileName, {1, 2, 3});
        LaunchRig l;
        l.seams.naming = c.naming;
        l.rig.settings.comm.autoPort = c.autoPort;
        // The setting holds a zero-based index, so box number 3 is stored as 2.
        l.rig.settings.comm.port = c.port - 1;
        // Only port 5 is the logger. With automatic selection it is found there and named COM5, or
        // by its device path /dev/ttyUSB4.
        l.rig.port.devices = {{2, "USB Serial Port", "Other", "/dev/ttyUSB1"},
            {5, "Tallyhawk", "FTDI", "/dev/ttyUSB4"}};
        l.chosen = folder / "update47.s19";
        l.rig.calibration.unconfirmed.image.set(100);
        l.rig.calibration.unconfirmed.memory = true;

        l.launch();

        // The start is requested whether or not the flasher is on disk; only the outcome and the
        // error message differ.
        EXPECT_EQ(l.outcome, c.flasherThere ? FlasherLaunch::Started : FlasherLaunch::StartFailed)
            << c.name;
        ASSERT_EQ(l.launcher.starts.size(), 1u) << c.name;
        const ProcessStart& start = l.launcher.starts[0];
        EXPECT_EQ(start.program, folder / "DuderER40.exe") << c.name;
        // The flasher gets the port and the bare file name, not its full path, and runs with the
        // file's folder as its working directory.
        EXPECT_EQ(start.arguments, (std::vector<std::string>{c.portArgument, "update47.s19"}))
            << c.name;
        EXPECT_EQ(start.workingDirectory, folder) << c.name;
        EXPECT_FALSE(l.rig.port.isOpen()) << c.name;
        EXPECT_FALSE(l.rig.calibration.calLoaded) << c.name;
        EXPECT_EQ(l.rig.calibration.unconfirmed.image.count(), 0u) << "the marks went with it";
        EXPECT_FALSE(l.rig.calibration.unconfirmed.memory);
        EXPECT_EQ(l.tuneCloses, 1) << c.name;
        using Message = std::pair<std::string, std::string>;
        const std::vector<Message> expected = c.flasherThere
            ? std::vector<Message>{}
            : std::vector<Message>{{"Could not find RuzedAD program", "Reflash Error"}};
        EXPECT_EQ(l.rig.shell.messages, expected) << c.name;
    }
}

// Index 2 reaches the rig's logger on port 3; with no file chosen nothing starts, the port is
// closed, and the calibration and tune stay as they were.
TEST(FlasherLaunch, CancelStartsNothingAndLeavesThePortClosed)
{
    LaunchRig l;
    l.rig.settings.comm.autoPort = false;
    l.rig.settings.comm.port = 2;

    l.launch();
    EXPECT_EQ(l.outcome, FlasherLaunch::Cancelled);
    EXPECT_EQ(l.dialogs, 1);
    EXPECT_TRUE(l.launcher.starts.empty());
    EXPECT_FALSE(l.rig.port.isOpen());
    EXPECT_TRUE(l.rig.calibration.calLoaded);
    EXPECT_EQ(l.tuneCloses, 0);
}

// The dialog runs in the main event loop: nothing starts until it answers, and the port stays
// closed for the flasher meanwhile.
TEST(FlasherLaunch, StartsOnlyWhenTheDialogAnswers)
{
    TempDir temp;
    filetest::WriteAll(temp.path() / kFlasherFileName, {1});
    LaunchRig l;
    l.rig.settings.comm.autoPort = false;
    l.rig.settings.comm.port = 2;
    l.answerLater = true;
    l.chosen = temp.path() / "update47.s19";

    l.launch();
    EXPECT_EQ(l.dialogs, 1);
    EXPECT_FALSE(l.outcome.has_value());
    EXPECT_TRUE(l.launcher.starts.empty());
    EXPECT_FALSE(l.rig.port.isOpen());
    EXPECT_TRUE(l.rig.calibration.calLoaded);

    // The answer starts the flasher within the call, with COM3 from index 2, and only then drops
    // the calibration.
    l.answer();
    EXPECT_EQ(l.outcome, FlasherLaunch::Started);
    ASSERT_EQ(l.launcher.starts.size(), 1u);
    EXPECT_EQ(l.launcher.starts[0].arguments, (std::vector<std::string>{"COM3", "update47.s19"}));
    EXPECT_FALSE(l.rig.calibration.calLoaded);
}

TEST(FlasherLaunch, NoLoggerPortGivesTheSignalAndNoDialog)
{
    LaunchRig l;
    l.rig.settings.comm.autoPort = false;
    l.rig.settings.comm.port = 2;
    // Port 3 cannot be opened, so no logger is found. The signal is two (1000, 100) then (400,
    // 100) tone pairs, and no dialog is shown.
    l.rig.port.unopenable.insert(3);

    l.launch();
    EXPECT_EQ(l.outcome, FlasherLaunch::NoLogger);
    EXPECT_EQ(l.rig.shell.tones, (std::vector<std::pair<int, int>>{{1000, 100}, {400, 100}}));
    EXPECT_EQ(l.dialogs, 0);
    EXPECT_TRUE(l.launcher.starts.empty());
    EXPECT_TRUE(l.rig.calibration.calLoaded);
}

TEST(FlasherLaunch, DeploymentWritesOnceAndKeepsAReplacedFlasher)
{
    TempDir temp;
    const fs::path target = temp.path() / "DuderER40.exe";
    const std::vector<std::uint8_t> carried = {0x7F, 'E', 'L', 'F', 9, 8, 7};

    // The first deploy writes the carried bytes with owner execute permission; a second one finds
    // the file and keeps it.
    EXPECT_EQ(DeployFlasher(temp.path(), carried), FlasherDeploy::Written);
    EXPECT_EQ(filetest::ReadAll(target), carried);
    EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(DeployFlasher(temp.path(), carried), FlasherDeploy::Kept);

    const std::vector<std::uint8_t> replaced = {'m', 'i', 'n', 'e'};
    filetest::WriteAll(target, replaced);
    // A flasher whose content differs is kept as it is and is not overwritten.
    EXPECT_EQ(DeployFlasher(temp.path(), carried), FlasherDeploy::Kept);
    EXPECT_EQ(filetest::ReadAll(target), replaced);

    fs::remove(target);
    // Once the target is removed, deploying writes it again.
    EXPECT_EQ(DeployFlasher(temp.path(), carried), FlasherDeploy::Written);
    EXPECT_EQ(filetest::ReadAll(target), carried);
    // Nothing staged is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}

TEST(FlasherLaunch, DeploymentIntoAFolderThatCannotBeWrittenFails)
{
    TempDir temp;
    // A folder that does not exist is not created, and the deploy reports Failed.
    EXPECT_EQ(DeployFlasher(temp.path() / "missing", std::vector<std::uint8_t>{1}),
        FlasherDeploy::Failed);
}

TEST(FlasherLaunch, AFlasherThatAppearsWhileDeployingIsKept)
{
    TempDir temp;
    {
        // While race lives, a file reading "theirs" appears at the target during the deploy, as
        // the check below expects. The deploy must report Kept and leave only that file.
        const TargetAppearsOnce race;
        EXPECT_EQ(
            DeployFlasher(temp.path(), std::vector<std::uint8_t>{1, 2, 3}), FlasherDeploy::Kept);
    }
    EXPECT_EQ(filetest::ReadText(temp.path() / kFlasherFileName), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1)
        << "no temporary left";
}

} // namespace
} // namespace th::linktest
