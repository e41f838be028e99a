#pragma once

#include "tune/tune_parts.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace th {

class ConnectDifferenceWindow;
class ConsoleController;
class QtFileChooser;
class MainWindow;
class TfrmParamAdjForm;
class TfrmTune;
class TuneTransfers;
class VeAnalysisWindow;
struct ConsoleCore;

// Wires the tune window, the block-learn popup and the main window's "Tune" button to the core:
// the window follows every frame and calibration change; the button's click goes to a hook.
class TuneController final : public QObject {
    Q_OBJECT
public:
    TuneController(ConsoleCore& core, Shell& shell, MainWindow& window,
        ConsoleController& controller, QObject* parent = nullptr);
    ~TuneController() override;

    [[nodiscard]] TfrmTune& tuneWindow() { return *tuneWindow_; }
    [[nodiscard]] TfrmParamAdjForm& paramAdjForm() { return *paramAdj_; }
    [[nodiscard]] TuneParts& parts() { return parts_; }
    // What the "Tune" button does: the transfers' Tune command unless a test replaces it.
    void setTuneClick(std::function<void()> click) { tuneClick_ = std::move(click); }
    // Shows the tune window (not modal) and brings it to the front.
    void showTuneWindow();
    void closeTuneWindow();
    [[nodiscard]] TuneTransfers& transfers() { return *transfers_; }
    // The VE analysis of the log in memory, from the map tools menu.
    [[nodiscard]] VeAnalysisWindow& veAnalysisWindow() { return *veAnalysis_; }
    // Opens the window on the page once a calibration is held (for measurements and
    // screenshots that start the console from a script).
    void openWhenLoaded(TunePage page);
    // The application's data folder: the calibration last held is kept there.
    void setDataFolder(const std::filesystem::path& folder);
    [[nodiscard]] ConnectDifferenceWindow& differenceWindow() { return *difference_; }
    // "Save both": the two files beside the name chosen (the dialog's answer).
    void saveBothTo(const std::filesystem::path& chosen);
    // Keeps the calibration held now in the data folder (done once a second and at the end).
    void keepHeld();

signals:
    void tuneClicked();

private:
    class TransferGlue;

    void blockLearnCellDoubleClicked(int cell);
    void buildVeAnalysis();
    void calibrationChanged();
    void showDifference();
    void differenceChosen();
    void buildDifference();

    ConsoleCore& core_;
    MainWindow& window_;
    ConsoleController& controller_;
    TuneParts parts_;
    TfrmTune* tuneWindow_ = nullptr;
    TfrmParamAdjForm* paramAdj_ = nullptr;
    VeAnalysisWindow* veAnalysis_ = nullptr;
    std::unique_ptr<TransferGlue> glue_;
    std::unique_ptr<TuneTransfers> transfers_;
    std::function<void()> tuneClick_;
    std::optional<TunePage> openOn_;
    ConnectDifferenceWindow* difference_ = nullptr;
    Shell& shell_;
    std::unique_ptr<QtFileChooser> saveChooser_;
};

} // namespace th
