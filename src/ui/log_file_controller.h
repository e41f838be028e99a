#pragma once

#include "ui/file_chooser.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QWidget;

namespace th {

class FileCommentWindow;
class LogCommands;
class QuickSaveWindow;
class SettingsFile;
struct Settings;

// The log file windows of the main window: Save, Load, Save Snapshot, the file comment window,
// the quick-save settings window and files dropped on the window. It asks the user and calls
// the core's log commands; it decides nothing itself.
class LogFileController : public QObject {
    Q_OBJECT
public:
    // The part of the core these windows use.
    struct Core {
        LogCommands& logCommands;
        Settings& settings;
        SettingsFile& settingsFile;
    };

    LogFileController(const Core& core, QWidget& window, QObject* parent = nullptr);
    ~LogFileController() override;

    void save();
    void load();
    void saveSnapshot();
    void quickSaveSettings();
    void dropFiles(const QStringList& files);

    // The file dialogs to use instead of the system's (tests answer from a script).
    void setFileChooser(std::unique_ptr<FileChooser> chooser);
    // The windows, created on first use.
    [[nodiscard]] FileCommentWindow& commentWindow();
    [[nodiscard]] QuickSaveWindow& quickSaveWindow();

signals:
    // A file dialog or a settings window opened (true) or closed (false).
    void busyChanged(bool busy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BusyScope;

    [[nodiscard]] std::optional<FileChoice> askSaveFile(const QString& title);
    void askComment();
    void selectQuickSaveFilename();

    Core core_;
    QWidget& window_;
    std::unique_ptr<FileChooser> chooser_;
    FileCommentWindow* commentWindow_ = nullptr;
    QuickSaveWindow* quickSaveWindow_ = nullptr;
};

} // namespace th
