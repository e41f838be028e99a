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
    const float known = parts_.link.state().loggerVersion;
    if (known != 0.0f && !(known > kFirstCalibratedVersion)) {
        notCalibrated();
        return;
    }
    // A closed port is searched for over the ticks; the read starts once it is open.
    running_ = Running::Opening;
    parts_.link.OpenPortThen([this, known](PortResult port) {
        running_ = Running::None;
        tuneOnPort(port, known);
    });
}

void TuneTransfers::tuneOnPort(PortResult port, float known)
{
    if (port == PortResult::Cancelled)
        return; // Review or Exit ended the search
    if (port == PortResult::NoLogger) {
        if (known == 0.0f) {
            parts_.shell.messageBox(
                "Could not connect and no cal data currently loaded ", "TKC error");
            return;
        }
        NoLoggerSignal(parts_.shell);
        parts_.view.showTuneWindow();
        return;
    }
    // Identify (when no logger has answered yet) and read as one job: one cancel ends both.
    tuneRead_.emplace(known, scratch_);
    running_ = Running::TuneRead;
    if (port != PortResult::Open || parts_.link.StartJob(*tuneRead_, *this) != PortResult::Open) {
        running_ = Running::None;
        tuneRead_.reset();
        parts_.shell.beep();
    }
}

void TuneTransfers::tuneRead(JobResult result)
{
    const TuneReadJob& job = *tuneRead_;
    if (const auto& reply = job.identified())
        parts_.link.takeVersion((*reply)[0], (*reply)[1]);
    // Review, Exit or a closed port ended it: nothing more happens.
    if (result == JobResult::Cancelled)
        return;
    if (job.refusedBeforeRead()) {
        notCalibrated();
        return;
    }
    if (result == JobResult::Done) {
        AdoptCalibration(scratch_, parts_.calibration);
        parts_.view.reloadTuneWindow();
    }
    parts_.view.showTuneWindow();
}

// No logger answered, or its firmware carries no calibration.
void TuneTransfers::notCalibrated()
{
    parts_.console.reviewCommand();
    parts_.shell.beep();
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
    // A closed port is searched for over the ticks first.
    running_ = Running::Opening;
    parts_.link.OpenPortThen([this, from](PortResult port) {
        running_ = Running::None;
        downloadOnPort(port, from);
    });
}

void TuneTransfers::downloadOnPort(PortResult port, DownloadFrom from)
{
    // No port: nothing is read or written and nothing is said, but a calibration counts as
    // held from now on.
    if (port != PortResult::Open) {
        downloadRead(
            port == PortResult::Cancelled ? JobResult::Cancelled : JobResult::Failed, from);
        return;
    }
    parts_.view.setTransferProgress(0);
    read_.start(
        scratch_, [this, from](JobResult result) { downloadRead(result, from); },
        [this](int percent) { parts_.view.setTransferProgress(percent); });
}

// A read that failed leaves the block as it was: a half-arrived image is never shown, nor
// saved, as a calibration.
void TuneTransfers::downloadRead(JobResult result, DownloadFrom from)
{
    CalibrationState& cal = parts_.calibration;
    if (result == JobResult::Done) {
        std::array<std::uint8_t, kCalBlockSize> block{};
        std::copy(scratch_.begin(), scratch_.end(), block.begin());
        cal.adopt(block);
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
    // A closed port is searched for over the ticks before the file is asked for.
    running_ = Running::Opening;
    parts_.link.OpenPortThen([this](PortResult port) {
        running_ = Running::None;
        uploadOnPort(port);
    });
}

void TuneTransfers::uploadOnPort(PortResult port)
{
    if (port == PortResult::Cancelled)
        return; // Review or Exit ended the search
    if (port != PortResult::Open || parts_.console.polling()) {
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

// The block takes the file's first 8192 bytes, adopted whole; false (and no calibration held)
// when the file holds fewer.
bool TuneTransfers::loadUploadFile(const std::filesystem::path& path)
{
    std::array<std::uint8_t, kCalBlockSize> block;
    block.fill(kUploadFill);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        parts_.calibration.adopt(block, {}, false);
        return false;
    }
    file.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    const bool whole = file.gcount() == static_cast<std::streamsize>(block.size());
    parts_.calibration.adopt(block, {}, whole);
    return whole;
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
    if (finished == Running::TuneRead) {
        tuneRead(result);
        tuneRead_.reset();
    } else if (finished == Running::Upload) {
        uploadFinished(result);
    }
}

void TuneTransfers::uploadFinished(JobResult result)
{
    UnconfirmedMarks& marks = parts_.calibration.unconfirmed;
    if (upload_->paramsCame())
        std::copy(upload_->paramsReadBack().begin(), upload_->paramsReadBack().end(),
            parts_.calibration.paramBlock.begin());
    else if (result != JobResult::Done)
        marks.params.set();
    // The image read back equal up to where the last pass reached; the rest the window shows
    // from the file, and the logger may not hold it.
    if (result != JobResult::Done)
        for (int a = upload_->processed(); a < kCalImageSize; ++a)
            marks.image.set(static_cast<std::size_t>(a));
    if (result == JobResult::Cancelled) {
        // Ended by Exit, the close box or a signal, the program goes quietly.
        if (!parts_.link.quitting())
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
