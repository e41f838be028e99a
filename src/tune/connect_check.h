#pragma once

#include "tune/grid_edit.h"
#include "tune/kept_calibration.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace th {

class GridWrites;
class TuneWrites;

// A connect's calibration against the one this console last held: when they differ, the
// difference stays open until the user keeps the logger's, sends the console's (each byte
// queued, sent, acknowledged and read back like any change) or saves both as files.
class ConnectCheck {
public:
    static constexpr int kFramesPerParamWrite = 9;

    ConnectCheck(CalibrationState& calibration, TuneWrites& writes, GridWrites& gridWrites,
        KeptCalibration& kept);

    // The calibration was replaced whole; read from the logger at a connect when connected.
    // True when a difference is now open.
    bool calibrationReplaced(bool connected);
    // The calibration held now is the console's latest (none while a difference is open).
    void heldNow();

    [[nodiscard]] bool open() const { return console_.has_value(); }
    [[nodiscard]] int differingBytes() const { return imageBytes_ + params_; }
    // "The logger's calibration differs from the one this console last held: 3 bytes"
    [[nodiscard]] std::string differenceText() const;
    // The console's calibration while a difference is open, for the cells' highlight.
    [[nodiscard]] std::optional<CalImage> consoleImage() const;

    void keepLoggers();
    void sendConsoles();
    // The logger's calibration to NAME-logger.bin and the console's to NAME-console.bin beside
    // the chosen name; the window keeps the logger's. What was written, or why not.
    [[nodiscard]] std::pair<WriteResult, WriteResult> saveBoth(const std::filesystem::path& chosen);
    // Every frame shown: the next parameter of the console's goes when its turn has come.
    void frameShown();
    [[nodiscard]] int paramsWaiting() const;

private:
    void close();

    CalibrationState& calibration_;
    TuneWrites& writes_;
    GridWrites& gridWrites_;
    KeptCalibration& kept_;
    std::optional<KeptCalibration::Block> console_;
    int imageBytes_ = 0;
    int params_ = 0;
    std::array<bool, kParamBlockSize> paramToSend_{};
    std::array<std::uint8_t, kParamBlockSize> paramValue_{};
    int framesSinceParam_ = kFramesPerParamWrite;
};

// The two file names saveBoth writes.
[[nodiscard]] std::pair<std::filesystem::path, std::filesystem::path> BothFileNames(
    const std::filesystem::path& chosen);

} // namespace th
