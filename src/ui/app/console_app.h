#pragma once

#include "platform/disk_worker.h"
#include "platform/qt_clock.h"
#include "platform/quit_signals.h"
#include "platform/system_ports.h"
#include "platform/tone_player.h"
#include "platform/wav_player.h"
#include "ui/app/console_controller.h"
#include "ui/app/flasher_controller.h"
#include "ui/app/main_window.h"
#include "ui/app/qt_shell.h"
#include "ui/logfile/left_recording_offer.h"
#include "ui/logfile/onboard_logs_controller.h"
#include "ui/record/review_tools.h"
#include "ui/tune/tune_controller.h"

#include "sim/replay_log.h"
#include "sim/true_ve.h"

#include <QString>

#include <memory>
#include <optional>

namespace th {

class DeviceWatcher;
class SerialPort;
struct ConsoleCore;

// Where the console's bytes come from, and where its settings live.
struct ConsoleOptions {
    QString port; // a serial device used directly; empty: the port search or number
    QString settings; // the settings file
    bool demo = false; // the built-in simulated logger
    int tunePage = -1; // 0..4: the tune window opens on this page once a calibration is held
    ReplaySettings replayPace{}; // speed and loop of a replay; its log is given apart
    // The built-in logger's engine follows the calibration's VE against this true VE.
    std::optional<TrueVe> trueVe{};
    bool coveringDrive = false; // the built-in logger drives over the whole map
};

// The whole program: the few state objects, created in order and owned for the run.
class ConsoleApp {
public:
    // With a replay, the built-in logger serves that saved log.
    explicit ConsoleApp(
        const ConsoleOptions& options, std::shared_ptr<const ReplayLog> replay = nullptr);
    ~ConsoleApp();

    MainWindow& window() { return window_; }
    // Once the window is up: where the last run kept an unsaved recording, if it did.
    void tellKeptRecording();
    // Once the window is up: the recording the last run left unsaved, if it did, offered once.
    void offerLeftRecording();
    [[nodiscard]] LeftRecordingOffer* leftRecordingOffer() const { return offer_.get(); }
    ConsoleController& controller() { return controller_; }
    ConsoleCore& core() { return *core_; }
    Shell& shell() { return shell_; }
    TuneController& tune() { return *tune_; }
    ReviewTools& reviewTools() { return *reviewTools_; }

private:
    QtClock clock_;
    QtEventPump pump_;
    MainWindow window_;
    TonePlayer tones_;
    QtShell shell_;
    WavPlayer sounds_;
    ConsoleController controller_;
    QuitSignals quitSignals_;
    // Saves, settings and downloaded logs are written here; it outlives what hears from it.
    DiskWorker disk_;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<ConsoleCore> core_;
    // The port check's view of the system; none with the built-in logger.
    std::unique_ptr<SystemPortInspector> inspector_;
    std::unique_ptr<DeviceWatcher> devices_;
    std::unique_ptr<FlasherController> flasher_;
    std::unique_ptr<TuneController> tune_;
    std::unique_ptr<OnboardLogsController> onboardLogs_;
    std::unique_ptr<ReviewTools> reviewTools_;
    std::optional<LeftRecording> left_;
    std::unique_ptr<LeftRecordingOffer> offer_;
};

} // namespace th
