#pragma once

#include "link/flasher_launch.h"
#include "ui/app/file_chooser.h"

#include <QObject>

#include <functional>

class QWidget;

namespace th {

class Link;
class Shell;
struct CalibrationState;

// Starts a program with QProcess, the arguments handed over as a list.
class QtProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const ProcessStart& start) override;
};

// "Reflash TK" on the help page, and the carried flasher written beside the console.
class FlasherController final : public QObject {
    Q_OBJECT
public:
    FlasherController(Link& link, CalibrationState& calibration, Shell& shell, QWidget& window,
        std::function<void(bool)> setBusy, QObject* parent = nullptr);

    void btnReruzedADClick();
    // The launch closes the tune window; it is made after this controller.
    void setCloseTuneWindow(std::function<void()> close) { closeTuneWindow_ = std::move(close); }
    // Writes the flasher from the resources into the console's folder unless one is there.
    static FlasherDeploy DeployBesideConsole();

private:
    void launch();

    Link& link_;
    CalibrationState& calibration_;
    Shell& shell_;
    QWidget& window_;
    std::function<void(bool)> setBusy_;
    std::function<void()> closeTuneWindow_;
    QtProcessLauncher launcher_;
    QtFileChooser chooser_;
    bool busy_ = false; // the update file's dialog is open
};

} // namespace th
