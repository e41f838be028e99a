/*
 * Builds the pieces from the logger simulation up: LoggerSim behind a SimSerialPort, a Link over
 * it, and OnboardLogs over the link, with callbacks reading the rig's mode, tune flag, folder and
 * base name. tick advances the shared VirtualClock by one tick and polls the logger; runOut keeps
 * ticking until OnboardLogs is no longer working. written and record let a test compare the
 * folder's files with the simulated memory.
 */
#pragma once

// A console's onboard log controls against the simulated logger paced at 115200 baud on
// virtual time, writing into a folder of their own.
#include "logfile/onboard_logs.h"

#include "link/link.h"

#include "fake_port.h"
#include "sim/sim_serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace th::onboardtest {

namespace fs = std::filesystem;

using linktest::kTickMs;
// Base of every file name; LogName(n) appends n and ".dat".
inline const std::string kBase = "GLCG_Log 13Dec2026  ";

struct ViewLog final : OnboardLogsView {
    void showLogStatus(const std::string& text) override { statuses.push_back(text); }
    void showProgress(int processed, int total) override
    {
        visible = true;
        progress.push_back(processed);
        this->total = total;
    }
    void hideProgress() override { visible = false; }
    // Answers at once with eraseAnswer.
    void confirmReset(std::function<void(bool)> answer) override
    {
        ++questions;
        answer(eraseAnswer);
    }
    void showDownloadNote(const std::string& text) override { notes.push_back(text); }
    std::vector<std::string> statuses;
    std::vector<std::string> notes;
    int questions = 0;
    bool eraseAnswer = true;
    std::vector<int> progress;
    int total = 0;
    bool visible = false;
};

struct TempFolder {
    fs::path path
        = fs::temp_directory_path() / ("th_onboard_" + std::to_string(std::random_device{}()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

struct LogsRig {
    explicit LogsRig(std::vector<int> onboard = {100, 120, 80}, std::uint16_t serial = 40000,
        fs::path partialFile = {})
        : logger(SimOptions{.serialNumber = serial, .onboardLogs = std::move(onboard)})
        , partial(std::move(partialFile))
    {
        hooks.currentMode = OperatingMode::Review;
        // A review request switches the mode and resets the link for review.
        hooks.onReview = [this] {
            hooks.currentMode = OperatingMode::Review;
            link.ResetForReview();
        };
    }
    void tick()
    {
        clock.advance(kTickMs);
        link.PollLogger();
    }
    // Ticks until the work in hand is over.
    void runOut(int limit = 20000)
    {
        for (int i = 0; i < limit && logs.working(); ++i)
            tick();
        ASSERT_FALSE(logs.working());
    }
    std::vector<fs::path> written() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.path))
            found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Block b of the logger's memory with byte 0 cleared: a record as the files hold it.
    std::vector<std::uint8_t> record(int b) const
    {
        // Block b starts at b x 256 and its first 128 bytes are taken, e.g. block 2 reads bytes
        // 512-639.
        auto bytes = logger.logMemory().read(static_cast<std::uint32_t>(b * 256), 128);
        bytes[0] = 0;
        return bytes;
    }

    // Members are built in declaration order, so the clock, logger and port exist before the link,
    // and everything OnboardLogs refers to exists before it.
    VirtualClock clock;
    linktest::FakePump pump;
    LoggerSim logger;
    SimSerialPort port{logger, clock, pump};
    linktest::RecordingShell shell;
    Settings settings;
    linktest::RecordingHooks hooks;
    CalibrationState calibration;
    Link link{port, clock, shell, settings, hooks, calibration};
    LogFileState fileState;
    TempFolder folder;
    fs::path partial; // where a stopped download keeps its bytes; empty: not resumed
    bool tuneShown = false;
    ViewLog view;
    OnboardLogs logs{{link, shell, settings, fileState, [this] { return hooks.currentMode; },
                         [this] { return tuneShown; }, [this] { return folder.path; },
                         [] { return kBase; }, SaveAtOnce, partial},
        view};
};

inline std::string LogName(int n)
{
    return kBase + std::to_string(n) + ".dat";
}

} // namespace th::onboardtest
