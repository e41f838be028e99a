// The log file windows on the demo console: a run recorded from the built-in logger is saved
// with a comment, loaded back and dropped on the window; the quick-save settings window keeps
// what the user set. File dialogs are answered from a script; the comment and settings windows
// are the real ones.
#include "app/console_core.h"
#include "logfile/log_commands.h"
#include "ui/app/console_app.h"
#include "ui/app/file_chooser.h"
#include "ui/app/main_window.h"
#include "ui/link/link_indicator_panel.h"
#include "ui/logfile/file_comment_window.h"
#include "ui/logfile/log_file_controller.h"
#include "ui/logfile/log_file_group.h"
#include "ui/logfile/quick_save_window.h"
#include "ui/settings/config_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace {

// Answers the file dialogs in order, at once, and keeps what each one was asked.
class ScriptedChooser final : public th::FileChooser {
public:
    // Records the request, runs onChoose if one is set, then calls the callback before returning
    // with the front queued answer. When the queue is empty it passes an empty optional, so
    // cancelledDialogsChangeNothing, which queues nothing, gets that empty answer for all three of
    // its dialogs.
    void choose(QWidget&, const th::FileDialogRequest& request, th::FileChosen chosen) override
    {
        requests.push_back(request);
        if (onChoose)
            onChoose();
        std::optional<th::FileChoice> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        chosen(answer);
    }
    // Used front first, one answer per dialog. An answer pushed before a key press therefore goes
    // to the first dialog that press asks for.
    std::deque<std::optional<th::FileChoice>> answers;
    // Every request in call order, so a test can check the title, initial name and type captions
    // of each dialog that was asked for, and how many there were.
    std::vector<th::FileDialogRequest> requests;
    // Runs inside choose, before the answer is passed on.
    // aDialogAskedForDuringAnExchangeOpensAfterIt uses it to sample whether the port is busy at
    // the moment the dialog opens.
    std::function<void()> onChoose;
};

// Null when no modal widget is active or when the active one is not a QFileDialog, for example
// while the quick-save window is still the top modal window.
QFileDialog* OpenFileDialog()
{
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// Keeps only the captions, in request order, so comparing the list also checks the order in which
// the types are offered.
QStringList Captions(const th::FileDialogRequest& request)
{
    QStringList captions;
    for (const th::FileType& type : request.types)
        captions << type.caption;
    return captions;
}

// Copies only RecordCount times kRecordSize bytes from the start of the store. Bytes beyond the
// recorded run are never part of a comparison.
QByteArray Records(const th::ConsoleCore& core)
{
    const auto bytes = core.store.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
        static_cast<qsizetype>(core.store.RecordCount() * th::kRecordSize));
}

// Zeroes the whole store and its count. After this, records that match the saved ones can only
// have come back from a file, not from data left in memory.
void forgetStore(th::ConsoleCore& core)
{
    const auto bytes = core.store.Bytes();
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    core.store.SetRecordCount(0);
}

} // namespace

class LogFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. A fresh temporary directory holds the INI file, so settings one test
    // writes never reach the next. The scripted chooser is moved into the controller before the
    // window is shown, and chooser_ keeps a raw pointer to it for scripting.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        console_ = std::make_unique<th::ConsoleApp>(
            th::ConsoleOptions{QString(), dir_->filePath(QStringLiteral("console.INI")), true});
        logs_ = console_->controller().logFiles();
        QVERIFY(logs_ != nullptr);
        auto chooser = std::make_unique<ScriptedChooser>();
        chooser_ = chooser.get();
        logs_->setFileChooser(std::move(chooser));
        console_->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&console_->window()));
    }
    // The console is destroyed before the directory that holds its INI file is removed.
    void cleanup()
    {
        console_.reset();
        dir_.reset();
    }

    // Records a run, saves it with S on the config page through the comment window, and checks the
    // file's layout. It then clears the store and comment and loads the file with L. Last, it
    // drops a copy whose extension is in capitals.
    void savedWithACommentAndLoadedBack()
    {
        recordARun();
        th::ConsoleCore& core = console_->core();
        th::MainWindow& window = console_->window();
        const QByteArray records = Records(core);
        const QString run = dir_->filePath(QStringLiteral("run.dat"));
        // busyChanged fires true when each operation starts and false when it ends: the save
        // brings the count to 2 and the load to 4.
        QSignalSpy busy(logs_, &th::LogFileController::busyChanged);

        // Queued before S is pressed, but the chooser is only asked after Return confirms the
        // comment, as the request count below shows.
        chooser_->answers.push_back(th::FileChoice{run, 0});
        th::FileCommentWindow& comment = logs_->commentWindow();
        // The config page must be current. On the graph page the same key asks for a log snapshot
        // instead, as cancelledDialogsChangeNothing shows.
        window.pages()->setCurrentIndex(th::MainWindow::ConfigPage);
        QTest::keyClick(&window, Qt::Key_S);
        // The key returned with the comment window up: no event loop of its own.
        QVERIFY(comment.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), &comment);
        QCOMPARE(busy.count(), 1);
        QCOMPARE(comment.windowTitle(), QStringLiteral("Log file comments"));
        // The box opens filled to its 75-character limit and fully selected, so the typed text
        // replaces the template.
        QCOMPARE(comment.commentBox()->text().size(), 75);
        QVERIFY(comment.commentBox()->text().startsWith(QStringLiteral(" --==LogComment==--")));
        QCOMPARE(comment.commentBox()->selectedText(), comment.commentBox()->text());
        QVERIFY(!QFile::exists(run));
        // Typed while the window is up: the S must not start another save.
        QTest::keyClicks(comment.commentBox(), QStringLiteral("Sunday pull"));
        QTest::keyClick(comment.commentBox(), Qt::Key_Return);
        QVERIFY(!comment.isVisible());
        QCOMPARE(busy.count(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        // Exactly one dialog was asked for, and only after the comment window closed.
        QCOMPARE(chooser_->requests.size(), std::size_t{1});
        QCOMPARE(chooser_->requests[0].title, QStringLiteral("Save Log File"));
        QCOMPARE(chooser_->requests[0].initialName, QStringLiteral("LogFile"));
        // The four save types in the order the type box offers them; the chosen typeIndex refers
        // to this order.
        QCOMPARE(Captions(chooser_->requests[0]),
            QStringList({QStringLiteral("*.dat"), QStringLiteral("*.dat From 0.0 to cursor"),
                QStringLiteral("*.CSV"), QStringLiteral("*.CSV From 0.0 to cursor")}));
        // The file is written once the calibration read has run on the ticks.
        QTRY_VERIFY(QFile::exists(run));
        QFile file(run);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // Everything after the first 1024 + 8192 bytes must equal the recorded bytes exactly, and
        // the file starts with the typed comment padded with spaces.
        QCOMPARE(saved.size(), 1024 + 8192 + records.size());
        QVERIFY(saved.startsWith("Sunday pull      "));
        QCOMPARE(saved.mid(1024 + 8192), records);
        QTRY_COMPARE(window.statusText(2), QStringLiteral(" File:    run.dat"));
        QCOMPARE(logNameBox(), QStringLiteral("run.dat"));

        // The store is cleared and the comment changed, so both the records and the comment must
        // come back from the file.
        forgetStore(core);
        core.logCommands.SetComment("something else");
        // The same path is queued as the answer to the load dialog.
        chooser_->answers.push_back(th::FileChoice{run, 0});
        QTest::keyClick(&window, Qt::Key_L);
        QCOMPARE(chooser_->requests.back().title, QStringLiteral("Load Log File"));
        QCOMPARE(Captions(chooser_->requests.back()),
            QStringList({QStringLiteral("*.dat"), QStringLiteral("*.xdl")}));
        QCOMPARE(Records(core), records);
        QVERIFY(core.logCommands.state().currentComment.starts_with("Sunday pull "));
        // QTRY polls because the title only changes once the configuration read from the log has
        // been applied.
        QTRY_COMPARE(window.windowTitle(),
            QStringLiteral("Tallyhawk Console:   Logfile Serial Number: 40000"
                           "    (Analog Configuration loaded from log)"));
        QTRY_COMPARE(window.statusText(2), QStringLiteral(" File:    run.dat"));
        // The load brackets busy with its own true and false, taking the count from 2 to 4.
        QCOMPARE(busy.count(), 4);

        // Dropped on the window in review, a log file with its extension in capitals loads.
        const QString other = dir_->filePath(QStringLiteral("Other.DAT"));
        QVERIFY(QFile::copy(run, other));
        forgetStore(core);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(other)});
        QDragEnterEvent enter(
            QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        // The window has to accept the enter event, since a drag only drops on a widget that
        // accepted it. The drop takes no dialog at all.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        QTRY_COMPARE(window.statusText(2), QStringLiteral(" File:    Other.DAT"));
        QCOMPARE(logNameBox(), QStringLiteral("Other.DAT"));
        // Loading the uppercase .DAT copy restores exactly the records that were saved.
        QCOMPARE(Records(core), records);
    }

    // With no answers queued, every dialog comes back empty. The three dialogs are a save and a
    // load on the config page and a snapshot on the graph page.
    void cancelledDialogsChangeNothing()
    {
        recordARun();
        th::ConsoleCore& core = console_->core();
        const QByteArray records = Records(core);
        QSignalSpy busy(logs_, &th::LogFileController::busyChanged);
        th::MainWindow& window = console_->window();
        window.pages()->setCurrentIndex(th::MainWindow::ConfigPage);
        QTest::keyClick(&window, Qt::Key_S);
        QTest::keyClick(&window, Qt::Key_L);
        window.pages()->setCurrentIndex(th::MainWindow::GraphPage);
        QTest::keyClick(&window, Qt::Key_S);
        QCOMPARE(chooser_->requests.size(), std::size_t{3});
        QCOMPARE(chooser_->requests[1].title, QStringLiteral("Load Log File"));
        QCOMPARE(chooser_->requests[2].title, QStringLiteral("Save Log Snapshot"));
        // Three cancelled dialogs, each bracketing busy with true then false, give six signals.
        // The store, the Recorded status and the busy flag are as before.
        QCOMPARE(busy.count(), 6);
        QCOMPARE(Records(core), records);
        QCOMPARE(core.session.statusState(), th::StatusState::Recorded);
        QVERIFY(!core.logCommands.state().busy);
    }

    void quickSaveSettingsWindowRoundTrip()
    {
        th::ConsoleCore& core = console_->core();
        const QString track = dir_->filePath(QStringLiteral("track.dat"));
        // Set to 7 so the check below shows the value read 0 after a file was selected and the
        // window closed.
        core.settings.quickSave.fileSerialNumber = 7;
        th::QuickSaveWindow& window = logs_->quickSaveWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("Configure Quick-Save Options"));
        QCOMPARE(window.nameLabel()->text(), QStringLiteral("QuickSave"));
        QCOMPARE(window.autoSaveBox()->text(), QStringLiteral("Auto Quick-Save recordings"));
        // Used by the select button's dialog, not by Q, which only opens the settings window.
        chooser_->answers.push_back(th::FileChoice{track, 0});
        console_->window().pages()->setCurrentIndex(th::MainWindow::ConfigPage);
        QTest::keyClick(&console_->window(), Qt::Key_Q);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowModality(), Qt::WindowModal);
        QTest::mouseClick(window.selectButton(), Qt::LeftButton);
        QCOMPARE(window.nameLabel()->text(), QStringLiteral("track.dat"));
        window.commentBox()->setText(QStringLiteral("Track day"));
        window.autoSaveBox()->setChecked(true);
        // Close applies the file, comment and auto-save flag from the window to the settings in
        // memory.
        QTest::mouseClick(window.closeButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(chooser_->requests.back().title,
            QStringLiteral("Enter default QuickSave filename and click Save"));
        const th::QuickSaveSettings& quickSave = core.settings.quickSave;
        QCOMPARE(QString::fromStdString(quickSave.defaultFilename), track);
        // The serial number set to 7 above now reads 0.
        QCOMPARE(quickSave.fileSerialNumber, 0);
        QCOMPARE(quickSave.defaultComment, std::string("Track day"));
        QVERIFY(quickSave.autosaveAfterRecording);
        // QTRY, because the INI file is written after the settings change rather than inside the
        // click.
        QTRY_VERIFY(iniText().contains("DefaultComment=Track day"));

        // Closed by the title bar: the flag and the comment in use stay, the file takes the box.
        logs_->quickSaveSettings();
        QVERIFY(window.isVisible());
        QCOMPARE(window.commentBox()->text(), QStringLiteral("Track day"));
        window.commentBox()->setText(QStringLiteral("Wet track"));
        window.autoSaveBox()->setChecked(false);
        // Closing by the title bar here runs reject. The in-memory comment and flag keep the
        // values applied above, while the INI file receives the text in the box.
        window.reject();
        QCOMPARE(quickSave.defaultComment, std::string("Track day"));
        QVERIFY(quickSave.autosaveAfterRecording);
        QTRY_VERIFY(iniText().contains("DefaultComment=Wet track"));
    }

    // Every window opens without an event loop of its own, so the ticks go on polling while the
    // user takes their time.
    void windowsLeavePollingGoing()
    {
        th::MainWindow& window = console_->window();
        const th::Link& link = console_->core().link;
        // The real chooser is used, so a real window-modal QFileDialog opens and the test can find
        // it as the active modal widget.
        logs_->setFileChooser(std::make_unique<th::QtFileChooser>());
        QTest::keyClick(&window, Qt::Key_F8);
        // The 60-second timeout allows for the port search before the link reports Connected.
        QTRY_COMPARE_WITH_TIMEOUT(
            window.linkPanel()->indicator(), th::LinkIndicator::Connected, 60000);
        // Reads the current frame count and waits, for QTRY's default timeout, until ten more
        // frames have arrived. It passes only while the ticks keep polling.
        const auto framesGoOn = [&link] {
            const int frames = link.state().framesReceived;
            QTRY_VERIFY2(link.state().framesReceived >= frames + 10, "frames keep coming");
        };

        th::QuickSaveWindow& quickSave = logs_->quickSaveWindow();
        console_->controller().configPage()->logFileGroup()->quickSaveButton()->click();
        QVERIFY(quickSave.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), &quickSave);
        framesGoOn();

        quickSave.selectButton()->click();
        // The file dialog stacks above the quick-save window; rejecting it makes the quick-save
        // window the active modal widget again.
        QFileDialog* dialog = OpenFileDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(),
            QStringLiteral("Enter default QuickSave filename and click Save"));
        framesGoOn();
        dialog->reject();
        QCOMPARE(QApplication::activeModalWidget(), &quickSave);
        quickSave.closeButton()->click();
        QVERIFY(!quickSave.isVisible());
        // Opening and closing the windows did not change the mode that F8 set.
        QCOMPARE(console_->core().session.mode(), th::OperatingMode::Monitoring);
        framesGoOn();
    }

    // The settings window's button pressed while the connect waits on the port: the file dialog
    // opens once the exchange has returned, never inside it.
    void aDialogAskedForDuringAnExchangeOpensAfterIt()
    {
        const th::Link& link = console_->core().link;
        th::QuickSaveWindow& quickSave = logs_->quickSaveWindow();
        logs_->quickSaveSettings();
        QVERIFY(quickSave.isVisible());
        std::vector<bool> portBusyAtOpen;
        // Records the port state at each dialog opening; the end of the test expects exactly one
        // entry, and it must be false.
        chooser_->onChoose = [&] { portBusyAtOpen.push_back(link.portBusy()); };
        bool clicked = false;
        QTimer probe;
        // Polls every 5 ms and clicks select only once, during a moment when the port is busy. The
        // request list must still be empty right after the click, because the dialog has not
        // opened inside the exchange.
        connect(&probe, &QTimer::timeout, this, [&] {
            if (clicked || !link.portBusy())
                return;
            clicked = true;
            quickSave.selectButton()->click();
            QVERIFY(chooser_->requests.empty());
        });
        probe.start(5);
        // F8 itself belongs to the settings window now.
        console_->core().commands.Execute({th::CommandId::Monitor});
        QTRY_VERIFY_WITH_TIMEOUT(clicked, 60000);
        QTRY_COMPARE(portBusyAtOpen.size(), std::size_t{1});
        QCOMPARE(portBusyAtOpen[0], false);
        probe.stop();
        quickSave.reject();
    }

    void systemSaveDialogOffersTheTypesInOrder()
    {
        th::QtFileChooser chooser;
        th::FileDialogRequest request;
        request.title = QStringLiteral("Save Log File");
        const QString dat = QStringLiteral("*.dat");
        const QString csv = QStringLiteral("*.csv");
        request.types = {{dat, dat, QStringLiteral("dat")},
            {QStringLiteral("*.CSV From 0.0 to cursor"), csv, QStringLiteral("csv")}};
        request.initialName = dir_->filePath(QStringLiteral("LogFile"));
        // The outer optional tells "callback not called yet" apart from "called with a cancelled,
        // empty choice".
        std::optional<std::optional<th::FileChoice>> answered;
        chooser.choose(console_->window(), request,
            [&answered](std::optional<th::FileChoice> choice) { answered = choice; });
        // Open, window-modal, and the call has returned.
        QFileDialog* dialog = OpenFileDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save Log File"));
        QVERIFY(!answered.has_value());
        const QStringList filters = dialog->nameFilters();
        // The user picks the second type, as the type box does.
        dialog->selectNameFilter(filters.value(1));
        // The signal is emitted by hand together with selectNameFilter, as a pick in the type box
        // sends it.
        emit dialog->filterSelected(filters.value(1));
        dialog->selectFile(dir_->filePath(QStringLiteral("export")));
        static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        QVERIFY(answered.has_value());
        const std::optional<th::FileChoice>& choice = *answered;
        // A caption equal to its pattern appears bare. Any other caption is followed by its
        // pattern in parentheses.
        QCOMPARE(filters,
            QStringList(
                {QStringLiteral("*.dat"), QStringLiteral("*.CSV From 0.0 to cursor (*.csv)")}));
        QVERIFY(choice.has_value());
        QCOMPARE(choice->typeIndex, 1);
        // typeIndex 1 names the second type, and the path gains that type's extension: export
        // becomes export.csv.
        QCOMPARE(choice->path, dir_->filePath(QStringLiteral("export.csv")));
    }

    void commentsAreSingleByteText()
    {
        th::FileCommentWindow& window = logs_->commentWindow();
        // The same 75-character limit the save's comment window opens with.
        QCOMPARE(window.commentBox()->maxLength(), 75);
        window.commentBox()->setText(QStringLiteral("\u00d6lwechsel"));
        // Ö (U+00D6) is stored as the single byte 0xD6, not as a two-byte UTF-8 sequence.
        QCOMPARE(console_->core().logCommands.state().currentComment, std::string("\xd6lwechsel"));
    }

private:
    // Monitors until the ring holds more than 20 entries, records until more than ten records are
    // added, then returns to Review. The 60-second timeouts allow for the port search.
    void recordARun()
    {
        th::MainWindow& window = console_->window();
        th::ConsoleCore& core = console_->core();
        QTest::keyClick(&window, Qt::Key_F8);
        QTRY_COMPARE_WITH_TIMEOUT(core.session.mode(), th::OperatingMode::Monitoring, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(core.link.state().ringFill > 20, 60000);
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(core.session.mode(), th::OperatingMode::Recording);
        const std::uint32_t start = core.store.RecordCount();
        QTRY_VERIFY_WITH_TIMEOUT(core.store.RecordCount() > start + 10, 60000);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(core.session.mode(), th::OperatingMode::Review);
        QCOMPARE(core.session.statusState(), th::StatusState::Recorded);
    }
    QString logNameBox() const
    {
        return console_->controller().configPage()->logFileGroup()->logNameBox()->text();
    }
    // Returns an empty array while the file cannot be opened, so the contains checks fail and QTRY
    // keeps retrying until the file is written.
    QByteArray iniText() const
    {
        QFile file(dir_->filePath(QStringLiteral("console.INI")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<th::ConsoleApp> console_;
    // Points into objects that console_ owns. It is set in init and used only while that console
    // is alive.
    th::LogFileController* logs_ = nullptr;
    // The ScriptedChooser itself is owned by the controller after init moves it there.
    ScriptedChooser* chooser_ = nullptr;
};

QTEST_MAIN(LogFilesTest)
#include "log_files_test.moc"
