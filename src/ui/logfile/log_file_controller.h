#pragma once

#include "ui/app/file_chooser.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace th {

class FileCommentWindow;
class Link;
class LogCommands;
class QuickSaveWindow;
class SettingsFile;
struct Settings;

// The log file windows of the main window: Save, Load, Save Snapshot, the file comment window,
// the quick-save settings window and files dropped on the window. It asks the user and calls
// the core's log commands; it decides nothing itself. Every window is window-modal and opened
// without a nested event loop: each command returns at once, and what follows an answer runs
// when the answer comes, once the port is free.
class LogFileController : public QObject {
    Q_OBJECT
public:
    // The part of the core these windows use.
    struct Core {
        LogCommands& logCommands;
        Settings& settings;
        SettingsFile& settingsFile;
        Link& link;
    };

    LogFileController(const Core& core, QWidget& window, QObject* parent = nullptr);
    ~LogFileController() override;

    // Each returns at once; busyChanged(false) tells when the last window of it has closed.
    void save();
    void load();
    void saveSnapshot();
    void quickSaveSettings();
    void dropFiles(const QStringList& files);

    // The file dialogs to use instead of the system's (tests answer from a script).
    void setFileChooser(std::unique_ptr<FileChooser> chooser);
    [[nodiscard]] FileChooser& fileChooser() const { return *chooser_; }
    // The windows, created on first use.
    [[nodiscard]] FileCommentWindow& commentWindow();
    [[nodiscard]] QuickSaveWindow& quickSaveWindow();

signals:
    // A file dialog or a settings window opened (true) or closed (false).
    void busyChanged(bool busy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Answered = std::function<void(std::optional<FileChoice>)>;

    // Runs the work once the port is free, and only while this controller is there.
    void onceFree(std::function<void()> work);
    // The same for the answer of a file dialog.
    [[nodiscard]] FileChosen whenAnswered(Answered work);
    void askSaveFile(const QString& title, Answered work);
    void askComment(std::function<void()> then);
    void selectQuickSaveFilename();
    void quickSaveWindowClosed();

    Core core_;
    QWidget& window_;
    std::unique_ptr<FileChooser> chooser_;
    FileCommentWindow* commentWindow_ = nullptr;
    QuickSaveWindow* quickSaveWindow_ = nullptr;
};

} // namespace th
