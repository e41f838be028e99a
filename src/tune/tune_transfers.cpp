#include "tune/tune_transfers.h"

#include "base/atomic_file.h"
#include "base/shell.h"
#include "link/cal_transfer.h"
#include "link/link.h"

#include <algorithm>
#include <fstream>

namespace th {
namespace {

constexpr std::uint8_t kUploadFill = 5; // what a short file leaves in the block

CalFileRequest SaveTuneFileRequest()
{
    return {CalFileRequest::Mode::Save, "Save Tune File", "CalFile.bin", "BIN", "*.bin", "bin"};
}

CalFileRequest UploadFileRequest()
{
    return {CalFileRequest::Mode::Open, "", "", "*.bin", "*.bin", "bin"};
}

} // namespace

TuneTransfers::TuneTransfers(const Parts& parts)
    : parts_(parts)
    , read_(parts.link, parts.shell)
{
}

void TuneTransfers::btnTuneClick()
{
    if (parts_.calibration.calLoaded) {
        parts_.view.showTuneWindow();
        return;
    }
    if (running()) {
        parts_.shell.beep();
        return;
    }
    if (parts_.link.state().loggerVersion != 0.0f) {
        tuneAfterIdentify();
        return;
    }
    // No logger has answered yet: ask it who it is first.
    if (parts_.link.EnsurePortOpen() != PortResult::Open) {
        parts_.shell.messageBox("Could not connect and no cal data currently loaded ", "TKC error");
        return;
    }
    running_ = Running::Identify;
    if (parts_.link.StartJob(identify_, *this) != PortResult::Open) {
        running_ = Running::None;
        parts_.shell.beep();
    }
}

void TuneTransfers::tuneAfterIdentify()
{
    if (!(parts_.link.state().loggerVersion > kFirstCalibratedVersion)) {
        parts_.console.reviewCommand();
        parts_.shell.beep();
        return;
    }
    read_.start(scratch_, [this](bool read) {
        if (read) {
            AdoptCalibration(scratch_, parts_.calibration);
            parts_.view.reloadTuneWindow();
        }
        parts_.view.showTuneWindow();
    });
}

bool TuneTransfers::beginTransfer()
{
    if (running()) {
        parts_.shell.beep();
        return false;
    }
    // No frame traffic during a transfer: monitoring or recording ends first.
    if (parts_.console.polling()) {
        parts_.console.reviewCommand();
        parts_.shell.beep();
    }
    return true;
}

void TuneTransfers::btnDownloadCalClick(DownloadFrom from)
{
    if (!beginTransfer())
        return;
    // No port: nothing is read or written and nothing is said, but a calibration counts as
    // held from now on.
    if (!parts_.link.portOpen() && parts_.link.EnsurePortOpen() != PortResult::Open) {
        downloadRead(false, from);
        return;
    }
    parts_.view.setTransferProgress(0);
    read_.start(
        scratch_, [this, from](bool read) { downloadRead(read, from); },
        [this](int percent) { parts_.view.setTransferProgress(percent); });
}

// A read that failed leaves the block as it was: a half-arrived image is never shown, nor
// saved, as a calibration.
void TuneTransfers::downloadRead(bool read, DownloadFrom from)
{
    CalibrationState& cal = parts_.calibration;
    if (read) {
        std::copy(scratch_.begin(), scratch_.end(), cal.calBlock.begin());
        std::fill(cal.calBlock.begin() + kCalReadSize, cal.calBlock.end(), std::uint8_t{0});
        saveDownload(from);
    }
    cal.calLoaded = true;
    parts_.view.hideTransferProgress();
    parts_.view.reloadTuneWindow();
}

void TuneTransfers::saveDownload(DownloadFrom from)
{
    // The bytes as read, whatever happens to the window's block while the dialog is open.
    const auto write
        = [this, block = parts_.calibration.calBlock](const std::filesystem::path& target) {
              const WriteResult written = WriteFileAtomically(target, {block});
              if (!written.ok)
                  parts_.shell.messageBox(written.Message(), SaveTuneFileRequest().title);
          };
    if (from == DownloadFrom::PageSelection) {
        write(kTempCalFileName);
        return;
    }
    parts_.chooser.chooseCalFile(
        SaveTuneFileRequest(), [write](std::optional<std::filesystem::path> chosen) {
            if (chosen)
                write(*chosen);
        });
}

void TuneTransfers::btnUploadCalClick()
{
    if (!beginTransfer())
        return;
    if ((!parts_.link.portOpen() && parts_.link.EnsurePortOpen() != PortResult::Open)
        || parts_.console.polling()) {
        parts_.shell.beep();
        return;
    }
    running_ = Running::Choosing;
    parts_.chooser.chooseCalFile(
        UploadFileRequest(), [this](std::optional<std::filesystem::path> chosen) {
            running_ = Running::None;
            uploadChosen(chosen);
        });
}

void TuneTransfers::uploadChosen(const std::optional<std::filesystem::path>& chosen)
{
    if (!chosen) {
        endUpload();
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(*chosen, error)) {
        parts_.shell.beep();
        return;
    }
    parts_.view.setTransferProgress(0);
    if (!loadUploadFile(*chosen)) {
        parts_.shell.messageBox("Could not open file", "File Error");
        parts_.calibration.calLoaded = false;
        parts_.view.hideTransferProgress();
        return;
    }
    upload_.emplace(parts_.calibration.calBlock);
    restartsHeard_ = 0;
    running_ = Running::Upload;
    if (parts_.link.StartJob(*upload_, *this) != PortResult::Open) {
        running_ = Running::None;
        upload_.reset();
        parts_.shell.beep();
        endUpload();
    }
}

// The block takes the file's first 8192 bytes; false when the file holds fewer.
bool TuneTransfers::loadUploadFile(const std::filesystem::path& path)
{
    auto& block = parts_.calibration.calBlock;
    block.fill(kUploadFill);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    file.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    return file.gcount() == static_cast<std::streamsize>(block.size());
}

void TuneTransfers::jobProgress(int processed, int total)
{
    if (running_ != Running::Upload)
        return;
    // A block that read back different: one beep per restart of the image.
    for (; restartsHeard_ < upload_->restarts(); ++restartsHeard_)
        parts_.shell.beep();
    parts_.view.setTransferProgress(ProgressPercent(processed, total));
}

void TuneTransfers::jobFinished(JobResult result)
{
    const Running finished = running_;
    running_ = Running::None;
    if (finished == Running::Identify) {
        if (result == JobResult::Done)
            parts_.link.takeVersion(identify_.reply()[0], identify_.reply()[1]);
        tuneAfterIdentify();
    } else if (finished == Running::Upload) {
        uploadFinished(result);
    }
}

void TuneTransfers::uploadFinished(JobResult result)
{
    if (upload_->paramsCame())
        std::copy(upload_->paramsReadBack().begin(), upload_->paramsReadBack().end(),
            parts_.calibration.paramBlock.begin());
    if (result == JobResult::Cancelled) {
        parts_.shell.messageBox(
            "Upload cancelled: the logger's calibration may be only partly written",
            "Upload Error");
    } else if (result != JobResult::Done) {
        parts_.shell.beep();
        parts_.shell.messageBox("File upload error", "Upload Error");
    }
    upload_.reset();
    endUpload();
}

void TuneTransfers::endUpload()
{
    parts_.view.hideTransferProgress();
    parts_.view.reloadTuneWindow();
    parts_.calibration.calLoaded = true;
}

} // namespace th
