/*
 * Drives the main window's log file dialogs without nested event loops. Each command first asks
 * LogCommands whether it may start, then emits busyChanged(true) and opens a file dialog through
 * chooser_, whose answer comes later. whenAnswered and onceFree hold each answer until the link
 * reports the port free, and drop it if the controller is gone. Save chains the file dialog, the
 * comment window and the write, and its last step emits busyChanged(false). The comment and
 * quick-save windows are created on first use as children of window_.
 */
#include "ui/logfile/log_file_controller.h"

#include "link/link.h"
#include "logfile/log_commands.h"
#include "logfile/quick_save_config.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "ui/app/file_chooser.h"
#include "ui/app/qt_text.h"
#include "ui/logfile/file_comment_window.h"
#include "ui/logfile/quick_save_window.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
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
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToLatin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

// The order of the entries is the typeIndex that save casts to SaveFileType: entries 0 and 1 are
// .dat, and entries 2 and 3 are .csv.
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

// Open mode, offering .dat and .xdl files.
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

LogFileController::LogFileController(const Core& core, QWidget& window, QObject* parent)
    : QObject(parent)
    , core_(core)
    , window_(window)
    , chooser_(std::make_unique<QtFileChooser>())
{
    // window_'s events pass through eventFilter first, which is how drops reach dropFiles.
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
    // If BeginSave refuses, no dialog opens and busyChanged is not emitted.
    if (!logs.BeginSave())
        return;
    emit busyChanged(true);
    askSaveFile(ToQString(kSaveDialogTitle), [this](std::optional<FileChoice> choice) {
        // On cancel, EndDialog leaves the dialog state and busy ends.
        if (!choice) {
            core_.logCommands.EndDialog();
            emit busyChanged(false);
            return;
        }
        // Clamping keeps the index inside the four save types; for example, -1 becomes 0 (.dat)
        // and 5 becomes 3 (CSV).
        const auto type = static_cast<SaveFileType>(std::clamp(choice->typeIndex, 0, 3));
        // The path and type are captured by value, because write may run after the comment window
        // closes, long after this callback has returned.
        auto write = [this, path = ToFsPath(choice->path), type] {
            core_.logCommands.Save(path, type);
            emit busyChanged(false);
        };
        // Types accepted by IsLogType ask for the comment first; the others are written at once.
        if (IsLogType(type))
            askComment(std::move(write));
        else
            write();
    });
}

void LogFileController::saveSnapshot()
{
    LogCommands& logs = core_.logCommands;
    if (!logs.BeginSave())
        return;
    emit busyChanged(true);
    // The file type is not looked at: a snapshot is always a log file.
    askSaveFile(ToQString(kSnapshotDialogTitle), [this](std::optional<FileChoice> choice) {
        if (!choice) {
            core_.logCommands.EndDialog();
            emit busyChanged(false);
            return;
        }
        // A snapshot always asks for the comment before it is written.
        askComment([this, path = ToFsPath(choice->path)] {
            core_.logCommands.SaveSnapshot(path);
            emit busyChanged(false);
        });
    });
}

void LogFileController::load()
{
    LogCommands& logs = core_.logCommands;
    if (!logs.BeginLoad())
        return;
    emit busyChanged(true);
    // On cancel, LoadCancelled is called; in either case busy ends only after the deferred answer
    // has run.
    chooser_->choose(window_, LoadRequest(), whenAnswered([this](std::optional<FileChoice> choice) {
        if (choice)
            (void)core_.logCommands.Load(ToFsPath(choice->path));
        else
            core_.logCommands.LoadCancelled();
        emit busyChanged(false);
    }));
}

void LogFileController::quickSaveSettings()
{
    QuickSaveWindow& window = quickSaveWindow();
    // A second call while the window is showing does nothing, so busyChanged(true) is not emitted
    // twice.
    if (window.isVisible())
        return;
    emit busyChanged(true);
    window.open();
}

// Connected to finished, so it runs on every close of the quick-save window.
void LogFileController::quickSaveWindowClosed()
{
    // Whichever way it closed, the comment box's text is what the file receives.
    (void)core_.settingsFile.WriteQuickSave(
        QuickSaveSettingsToWrite(core_.settings, ToLatin1(quickSaveWindow_->comment())));
    emit busyChanged(false);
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
    // Created once with window_ as parent; from then on, every edit sets the log comment through
    // SetComment.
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
        // The window is filled from the settings only here, when it is created; afterwards only
        // the name label is refreshed, by selectQuickSaveFilename.
        quickSaveWindow_->fill(ToQString(QuickSaveNameLabel(quickSave)),
            FromLatin1(quickSave.defaultComment), quickSave.autosaveAfterRecording);
        // A click handled inside an exchange's wait opens the dialog once the exchange returned.
        connect(quickSaveWindow_, &QuickSaveWindow::selectFilenameClicked, this,
            [this] { onceFree([this] { selectQuickSaveFilename(); }); });
        // The Close button hands the auto-save choice and the comment to CloseQuickSaveWindow; the
        // settings file is written later, by quickSaveWindowClosed.
        connect(quickSaveWindow_, &QuickSaveWindow::closeWindowClicked, this, [this] {
            CloseQuickSaveWindow(core_.settings.quickSave, quickSaveWindow_->autoSave(),
                ToLatin1(quickSaveWindow_->comment()));
        });
        connect(
            quickSaveWindow_, &QDialog::finished, this, &LogFileController::quickSaveWindowClosed);
    }
    return *quickSaveWindow_;
}

void LogFileController::onceFree(std::function<void()> work)
{
    // If the controller is destroyed before the link is free, the work is skipped.
    core_.link.whenFree([self = QPointer(this), work = std::move(work)] {
        if (self)
            work();
    });
}

FileChosen LogFileController::whenAnswered(Answered work)
{
    // The answer is copied into the deferred closure, because it runs after the dialog's callback
    // has returned; an answer that arrives after the controller is gone is dropped.
    return [self = QPointer(this), work = std::move(work)](std::optional<FileChoice> choice) {
        if (self)
            self->onceFree([work, choice = std::move(choice)] { work(choice); });
    };
}

void LogFileController::askSaveFile(const QString& title, Answered work)
{
    FileDialogRequest request;
    request.title = title;
    request.types = SaveTypes();
    // LogCommands suggests the file name.
    request.initialName = QString::fromStdString(core_.logCommands.SaveDialogName());
    chooser_->choose(window_, request, whenAnswered(std::move(work)));
}

void LogFileController::askComment(std::function<void()> then)
{
    // The window opens with the current comment, and closed runs however it closes, so then runs
    // once the port is free even without OK.
    commentWindow().ask(FromLatin1(core_.logCommands.state().currentComment),
        [self = QPointer(this), then = std::move(then)] {
            if (self)
                self->onceFree(then);
        });
}

void LogFileController::selectQuickSaveFilename()
{
    FileDialogRequest request;
    request.title = ToQString(quick_save_window::kDialogTitle);
    const QString dat = ToQString(quick_save_window::kDialogFilter);
    request.types = {{dat, dat, ToQString(quick_save_window::kDialogExtension)}};
    request.initialName = QString::fromStdString(core_.settings.quickSave.defaultFilename);
    // The pattern's numbered files are what get written; the pattern itself may well exist.
    request.confirmOverwrite = false;
    // The quick-save window is the dialog's parent, so the dialog sits over it.
    chooser_->choose(
        *quickSaveWindow_, request, whenAnswered([this](std::optional<FileChoice> choice) {
            QuickSaveSettings& quickSave = core_.settings.quickSave;
            // On cancel the current default name is passed back, so the name stays; the label is
            // refreshed either way.
            SelectQuickSaveFilename(
                quickSave, choice ? ToFsPath(choice->path).string() : quickSave.defaultFilename);
            quickSaveWindow_->setNameLabel(ToQString(QuickSaveNameLabel(quickSave)));
        }));
}

bool LogFileController::eventFilter(QObject* watched, QEvent* event)
{
    // Only window_'s own events are handled here; all others go to the base class.
    if (watched != &window_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Accepting enter and move when the drag carries URLs is what allows the drop; drags
        // without URLs fall through.
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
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
