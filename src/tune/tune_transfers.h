#pragma once

#include "base/calibration_state.h"
#include "link/calibration_read.h"
#include "link/job.h"
#include "tune/cal_upload_job.h"
#include "tune/tune_read_job.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace th {

class Link;
class Shell;
enum class PortResult;

// What the tune window shows of the transfers; the Qt tune window implements it.
class TuneTransferView {
public:
    virtual ~TuneTransferView() = default;
    // Shows the progress bar at the percent (0..100).
    virtual void setTransferProgress(int percent) = 0;
    virtual void hideTransferProgress() = 0;
    // Reload the inputs and grids from the blocks, enable the controls, refresh the page.
    virtual void reloadTuneWindow() = 0;
    virtual void showTuneWindow() = 0;
    virtual void closeTuneWindow() = 0;
};

// A file dialog for a calibration file, as the Qt layer's file chooser shows it.
struct CalFileRequest {
    enum class Mode { Save, Open };
    Mode mode = Mode::Save;
    std::string title;
    std::string initialName;
    std::string filterCaption;
    std::string pattern;
    std::string defaultExtension;
};

// The answer to a file dialog: empty when the user cancelled.
using CalFileChosen = std::function<void(std::optional<std::filesystem::path>)>;

class CalFileChooser {
public:
    virtual ~CalFileChooser() = default;
    // Opens the dialog and returns; chosen hears the answer once, when it comes.
    virtual void chooseCalFile(const CalFileRequest& request, CalFileChosen chosen) = 0;
};

// What the transfers ask of the rest of the console: whether it is monitoring or recording,
// and the Review command (which stops that and cancels a running job).
class TransferConsole {
public:
    virtual ~TransferConsole() = default;
    [[nodiscard]] virtual bool polling() const = 0;
    virtual void reviewCommand() = 0;
};

inline constexpr const char* kTempCalFileName = "TempCalFile.bin";

// The tune window's calibration transfers and the main window's Tune button, each run as a job
// on the link's ticks: progress on the view's bar, cancelled by Review, Exit or a closed port,
// and the polling goes on as usual from the next tick.
class TuneTransfers final : public JobObserver {
public:
    enum class DownloadFrom { Button, PageSelection };

    struct Parts {
        Link& link;
        Shell& shell;
        CalibrationState& calibration;
        TuneTransferView& view;
        CalFileChooser& chooser;
        TransferConsole& console;
    };

    explicit TuneTransfers(const Parts& parts);

    // "Dnld/Save File": reads the logger's calibration into the tune window's block and, from
    // the button, saves it where the user chooses; from the page selection, as
    // "TempCalFile.bin" in the current folder.
    void btnDownloadCalClick(DownloadFrom from = DownloadFrom::Button);
    // "Upload File": a calibration file to the logger, verified block by block.
    void btnUploadCalClick();
    // The main window's "Tune": fetches a calibration when none is held, then shows the window.
    void btnTuneClick();

    [[nodiscard]] bool running() const { return running_ != Running::None || read_.running(); }

    void jobProgress(int processed, int total) override;
    void jobFinished(JobResult result) override;

private:
    enum class Running { None, Opening, TuneRead, Choosing, Upload };

    // False, with a beep, while a transfer runs; otherwise monitoring or recording has ended.
    [[nodiscard]] bool beginTransfer();
    void tuneOnPort(PortResult port, float known);
    void tuneRead(JobResult result);
    void notCalibrated();
    void downloadOnPort(PortResult port, DownloadFrom from);
    void downloadRead(JobResult result, DownloadFrom from);
    void saveDownload(DownloadFrom from);
    void uploadOnPort(PortResult port);
    void uploadChosen(const std::optional<std::filesystem::path>& chosen);
    [[nodiscard]] bool loadUploadFile(const std::filesystem::path& path);
    void uploadFinished(JobResult result);
    void endUpload();

    Parts parts_;
    LoggerCalibrationRead read_;
    std::array<std::uint8_t, kCalReadSize> scratch_{};
    std::optional<TuneReadJob> tuneRead_;
    std::optional<CalUploadJob> upload_;
    Running running_ = Running::None;
    int restartsHeard_ = 0;
};

} // namespace th
