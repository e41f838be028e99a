#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace th {

struct ConsoleCore;

// The log file windows of the main window: Save, Load, Save Snapshot, the file comment window,
// the quick-save settings window and files dropped on the window. It asks the user and calls
// the core's log commands; it decides nothing itself.
class LogFileController : public QObject {
    Q_OBJECT
public:
    LogFileController(ConsoleCore& core, QWidget& window, QObject* parent = nullptr);

    void save();
    void load();
    void saveSnapshot();
    void quickSaveSettings();
    void dropFiles(const QStringList& files);

signals:
    // A file dialog or a settings window opened (true) or closed (false).
    void busyChanged(bool busy);

private:
    ConsoleCore& core_;
    QWidget& window_;
};

} // namespace th
