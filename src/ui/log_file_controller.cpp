/*
 * Links the main window's file actions to the core's log commands. It asks for paths through a
 * replaceable FileChooser, shows the comment and quick-save windows and passes their results on.
 * Each save or load starts with a Begin call on the log commands and ends in either the command or
 * a cancel call. A BusyScope signals busyChanged around the dialogs. Files dropped on the window
 * are caught by an event filter and handed to the core once the drop event has returned.
 */
#include "ui/log_file_controller.h"

#include "logfile/log_commands.h"
#include "logfile/quick_save_config.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "ui/file_comment_window.h"
#include "ui/qt_file_chooser.h"
#include "ui/qt_text.h"
#include "ui/quick_save_window.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace th {

namespace {

// Comments are single-byte characters in the log header.
QString FromLatin1(const std::string& text)
{
    // Each byte becomes the character with that code, so bytes above 127 map to Latin-1 letters
    // instead of being decoded as UTF-8.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToLatin1(const QString& text)
{
    // QString::toLatin1 turns characters outside Latin-1 into '?'.
    return text.toLatin1().toStdString();
}

// The order is the type index the dialog returns: 0 and 1 are .dat, 2 and 3 .csv. save clamps to
// this range and casts to SaveFileType, so that enum follows the same order.
std::vector<FileType> SaveTypes()
{
    const QString dat = QStringLiteral("*.dat");
    const QString csv = QStringLiteral("*.csv");
    return {
        {dat, dat, QStringLiteral("dat")},
        {QStringLiteral("*.dat From 0.0 to cursor"), dat, QStringLiteral("dat")},
        {QStringLiteral("*.CSV"), csv, QStringLiteral("csv")},
        {QStringLiteral("*.CSV From 0.0 to cursor"), csv, QStringLiteral("csv")},
    };
}

FileDialogRequest LoadRequest()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = ToQString(kLoadDialogTitle);
    const QString dat = QStringLiteral("*.dat");
    const QString xdl = QStringLiteral("*.xdl");
    request.types = {{dat, dat, QStringLiteral("dat")}, {xdl, xdl, QStringLiteral("xdl")}};
    return request;
}

QStringList LocalFiles(const QMimeData& mime)
{
    QStringList files;
    for (const QUrl& url : mime.urls())
        files << url.toLocalFile(); // empty for a file that is not local
    return files;
}

} // namespace

// Busy from construction to destruction: the key table stays out of the dialogs.
class LogFileController::BusyScope {
public:
    explicit BusyScope(LogFileController& owner)
        : owner_(owner)
    {
        emit owner_.busyChanged(true);
    }
    // The destructor runs on every return after the scope is made, including a cancel.
    ~BusyScope() { emit owner_.busyChanged(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    LogFileController& owner_;
};

LogFileController::LogFileController(const Core& core, QWidget& window, QObject* parent)
    : QObject(parent)
    , core_(core)
    , window_(window)
    , chooser_(std::make_unique<QtFileChooser>())
{
    // The event filter below handles drops, and the window must accept drops for those events to
    // arrive.
    window_.setAcceptDrops(true);
    window_.installEventFilter(this);
}

LogFileController::~LogFileController() = default;

void LogFileController::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    chooser_ = std::move(chooser);
}

void LogFileController::save()
{
    LogCommands& logs = core_.logCommands;
    // When BeginSave refuses, no dialog opens and busyChanged is not emitted, because the scope is
    // made after this check.
    if (!logs.BeginSave())
        return;
    const BusyScope busy(*this);
    const auto choice = askSaveFile(ToQString(kSaveDialogTitle));
    if (!choice) {
        // A cancelled save hands back through EndDialog, and no comment is asked for.
        logs.EndDialog();
        return;
    }
    // Example: an index of 5 becomes 3 and -1 becomes 0, so any answer from the chooser maps to
    // one of the four save types.
    const auto type = static_cast<SaveFileType>(std::clamp(choice->typeIndex, 0, 3));
    if (IsLogType(type))
        askComment();
    (void)logs.Save(ToFsPath(choice->path), type);
}

void LogFileController::saveSnapshot()
{
    LogCommands& logs = core_.logCommands;
    if (!logs.BeginSave())
        return;
    const BusyScope busy(*this);
    // The file type is not looked at: a snapshot is always a log file.
    const auto choice = askSaveFile(ToQString(kSnapshotDialogTitle));
    if (!choice) {
        logs.EndDialog();
        return;
    }
    askComment();
    (void)logs.SaveSnapshot(ToFsPath(choice->path));
}

void LogFileController::load()
{
    LogCommands& logs = core_.logCommands;
    if (!logs.BeginLoad())
        return;
    const BusyScope busy(*this);
    // Load asks with its own request: .dat and .xdl types and no initial name.
    const auto choice = chooser_->choose(window_, LoadRequest());
    if (!choice) {
        // A cancelled load is closed with LoadCancelled, not EndDialog.
        logs.LoadCancelled();
        return;
    }
    (void)logs.Load(ToFsPath(choice->path));
}

void LogFileController::quickSaveSettings()
{
    const BusyScope busy(*this);
    QuickSaveWindow& window = quickSaveWindow();
    // exec runs a local event loop until the window closes, and the busy scope covers all of it.
    window.exec();
    // Whichever way it closed, the comment box's text is what the file receives.
    (void)core_.settingsFile.WriteQuickSave(
        QuickSaveSettingsToWrite(core_.settings, ToLatin1(window.comment())));
}

void LogFileController::dropFiles(const QStringList& files)
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files)
        paths.push_back(ToFsPath(file).string());
    (void)core_.logCommands.DropFiles(paths);
}

FileCommentWindow& LogFileController::commentWindow()
{
    // Made on first use and kept; the main window, as its parent, deletes it.
    if (commentWindow_ == nullptr) {
        commentWindow_ = new FileCommentWindow(&window_);
        connect(commentWindow_, &FileCommentWindow::commentChanged, this,
            [this](const QString& text) { core_.logCommands.SetComment(ToLatin1(text)); });
    }
    return *commentWindow_;
}

QuickSaveWindow& LogFileController::quickSaveWindow()
{
    if (quickSaveWindow_ == nullptr) {
        quickSaveWindow_ = new QuickSaveWindow(&window_);
        const QuickSaveSettings& quickSave = core_.settings.quickSave;
        quickSaveWindow_->fill(ToQString(QuickSaveNameLabel(quickSave)),
            FromLatin1(quickSave.defaultComment), quickSave.autosaveAfterRecording);
        connect(quickSaveWindow_, &QuickSaveWindow::selectFilenameClicked, this,
            &LogFileController::selectQuickSaveFilename);
        // Closing hands the auto-save check and the comment, as Latin-1, to CloseQuickSaveWindow
        // with the quick-save settings.
        connect(quickSaveWindow_, &QuickSaveWindow::closeWindowClicked, this, [this] {
            CloseQuickSaveWindow(core_.settings.quickSave, quickSaveWindow_->autoSave(),
                ToLatin1(quickSaveWindow_->comment()));
        });
    }
    return *quickSaveWindow_;
}

std::optional<FileChoice> LogFileController::askSaveFile(const QString& title)
{
    FileDialogRequest request;
    request.title = title;
    request.types = SaveTypes();
    // fromStdString reads the name as UTF-8.
    request.initialName = QString::fromStdString(core_.logCommands.SaveDialogName());
    return chooser_->choose(window_, request);
}

void LogFileController::askComment()
{
    commentWindow().ask(FromLatin1(core_.logCommands.state().currentComment));
}

void LogFileController::selectQuickSaveFilename()
{
    QuickSaveSettings& quickSave = core_.settings.quickSave;
    FileDialogRequest request;
    request.title = ToQString(quick_save_window::kDialogTitle);
    const QString dat = ToQString(quick_save_window::kDialogFilter);
    request.types = {{dat, dat, ToQString(quick_save_window::kDialogExtension)}};
    request.initialName = QString::fromStdString(quickSave.defaultFilename);
    // The pattern's numbered files are what get written; the pattern itself may well exist.
    request.confirmOverwrite = false;
    // The dialog is parented to the quick-save window, which exists here because only that
    // window's button signal calls this method.
    const auto choice = chooser_->choose(*quickSaveWindow_, request);
    // On cancel, the current default filename is passed back unchanged.
    SelectQuickSaveFilename(
        quickSave, choice ? ToFsPath(choice->path).string() : quickSave.defaultFilename);
    // The label is rebuilt from the settings after SelectQuickSaveFilename has run, so it shows
    // what was stored.
    quickSaveWindow_->setNameLabel(ToQString(QuickSaveNameLabel(quickSave)));
}

bool LogFileController::eventFilter(QObject* watched, QEvent* event)
{
    // Events for any other object go straight to the base filter.
    if (watched != &window_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            // Returning true keeps the window's own handlers from seeing it. Drags without URLs
            // fall through unaccepted.
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasUrls()) {
            drop->acceptProposedAction();
            // Loaded once the drop is over: the desktop's drag must not wait for the load or
            // for a message about it.
            QMetaObject::invokeMethod(
                this, [this, files = LocalFiles(*drop->mimeData())] { dropFiles(files); },
                Qt::QueuedConnection);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace th
