#pragma once

#include "logfile/left_recording.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class QWidget;

namespace th {

class FileChooser;
class Link;
class LogCommands;

// The offer of a recording the last run left unsaved: a window beside the main window, not
// in its way, with "Save it", "Open it" and "Discard". Closed without an answer, the log
// stays in the recovery folder.
class LeftRecordingOffer : public QObject {
    Q_OBJECT
public:
    struct Core {
        LogCommands& logCommands;
        Link& link;
        FileChooser& chooser;
    };

    LeftRecordingOffer(const Core& core, QWidget& window, QObject* parent = nullptr);

    // Shows the offer; returns at once.
    void show(LeftRecording left);
    [[nodiscard]] QMessageBox* box() const { return box_; }

private:
    void saveIt();
    void openIt();
    void discardIt();

    Core core_;
    QWidget& window_;
    LeftRecording left_;
    QPointer<QMessageBox> box_;
};

} // namespace th
