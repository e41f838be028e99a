// The log file windows on the demo console: a run recorded from the built-in logger is saved
// with a comment, loaded back and dropped on the window; the quick-save settings window keeps
// what the user set. File dialogs are answered from a script; the comment and settings windows
// are the real ones.
#include "app/console_core.h"
#include "logfile/log_commands.h"
#include "ui/config_page.h"
#include "ui/console_app.h"
#include "ui/file_comment_window.h"
#include "ui/log_file_controller.h"
#include "ui/log_file_group.h"
#include "ui/qt_file_chooser.h"
#include "ui/quick_save_window.h"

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

// Answers the file dialogs in order and keeps what each one was asked.
class ScriptedChooser final : public th::FileChooser {
public:
    std::optional<th::FileChoice> choose(QWidget&, const th::FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<th::FileChoice>> answers;
    std::vector<th::FileDialogRequest> requests;
};

// Runs action once the window is shown (the caller then waits inside its exec()).
void WhenShown(QWidget& window, std::function<void()> action)
{
    auto* timer = new QTimer(&window);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, &window, [timer, &window, action] {
        if (!window.isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action();
        // A failed check must not leave the caller waiting in exec() for ever.
        if (auto* dialog = qobject_cast<QDialog*>(&window); dialog && dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

QStringList Captions(const th::FileDialogRequest& request)
{
    QStringList captions;
    for (const th::FileType& type : request.types)
        captions << type.caption;
    return captions;
}

QByteArray Records(const th::ConsoleCore& core)
{
    const auto bytes = core.store.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
        static_cast<qsizetype>(core.store.RecordCount() * th::kRecordSize));
}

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
    void cleanup()
    {
        console_.reset();
        dir_.reset();
    }

    void savedWithACommentAndLoadedBack()
    {
        recordARun();
        th::ConsoleCore& core = console_->core();
        th::MainWindow& window = console_->window();
        const QByteArray records = Records(core);
        const QString run = dir_->filePath(QStringLiteral("run.dat"));
        QSignalSpy busy(logs_, &th::LogFileController::busyChanged);

        chooser_->answers.push_back(th::FileChoice{run, 0});
        th::FileCommentWindow& comment = logs_->commentWindow();
        WhenShown(comment, [&comment] {
            QCOMPARE(comment.windowTitle(), QStringLiteral("Log file comments"));
            QCOMPARE(comment.commentBox()->text().size(), 75);
            QVERIFY(comment.commentBox()->text().startsWith(QStringLiteral(" --==LogComment==--")));
            QCOMPARE(comment.commentBox()->selectedText(), comment.commentBox()->text());
            // Typed while the window is up: the S must not start another save.
            QTest::keyClicks(comment.commentBox(), QStringLiteral("Sunday pull"));
            QTest::keyClick(comment.commentBox(), Qt::Key_Return);
        });
        window.pages()->setCurrentIndex(th::MainWindow::ConfigPage);
        QTest::keyClick(&window, Qt::Key_S);
        QVERIFY(!comment.isVisible());
        QCOMPARE(busy.count(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        QCOMPARE(chooser_->requests.size(), std::size_t{1});
        QCOMPARE(chooser_->requests[0].title, QStringLiteral("Save Log File"));
        QCOMPARE(chooser_->requests[0].initialName, QStringLiteral("LogFile"));
        QCOMPARE(Captions(chooser_->requests[0]),
            QStringList({QStringLiteral("*.dat"), QStringLiteral("*.dat From 0.0 to cursor"),
                QStringLiteral("*.CSV"), QStringLiteral("*.CSV From 0.0 to cursor")}));
        // The file is written once the calibration read has run on the ticks.
        QTRY_VERIFY(QFile::exists(run));
        QFile file(run);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QCOMPARE(saved.size(), 1024 + 8192 + records.size());
        QVERIFY(saved.startsWith("Sunday pull      "));
        QCOMPARE(saved.mid(1024 + 8192), records);
        QTRY_COMPARE(window.statusText(2), QStringLiteral(" File:    run.dat"));
        QCOMPARE(logNameBox(), QStringLiteral("run.dat"));

        forgetStore(core);
        core.logCommands.SetComment("something else");
        chooser_->answers.push_back(th::FileChoice{run, 0});
        QTest::keyClick(&window, Qt::Key_L);
        QCOMPARE(chooser_->requests.back().title, QStringLiteral("Load Log File"));
        QCOMPARE(Captions(chooser_->requests.back()),
            QStringList({QStringLiteral("*.dat"), QStringLiteral("*.xdl")}));
        QCOMPARE(Records(core), records);
        QVERIFY(core.logCommands.state().currentComment.starts_with("Sunday pull "));
        QTRY_COMPARE(window.windowTitle(),
            QStringLiteral("Tallyhawk Console:   Logfile Serial Number: 40000"
                           "    (Analog Configuration loaded from log)"));
        QTRY_COMPARE(window.statusText(2), QStringLiteral(" File:    run.dat"));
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
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        QTRY_COMPARE(window.statusText(2), QStringLiteral(" File:    Other.DAT"));
        QCOMPARE(logNameBox(), QStringLiteral("Other.DAT"));
        QCOMPARE(Records(core), records);
    }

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
        QCOMPARE(busy.count(), 6);
        QCOMPARE(Records(core), records);
        QCOMPARE(core.session.statusState(), th::StatusState::Recorded);
        QVERIFY(!core.logCommands.state().busy);
    }

    void quickSaveSettingsWindowRoundTrip()
    {
        th::ConsoleCore& core = console_->core();
        const QString track = dir_->filePath(QStringLiteral("track.dat"));
        core.settings.quickSave.fileSerialNumber = 7;
        th::QuickSaveWindow& window = logs_->quickSaveWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("Configure Quick-Save Options"));
        QCOMPARE(window.nameLabel()->text(), QStringLiteral("QuickSave"));
        QCOMPARE(window.autoSaveBox()->text(), QStringLiteral("Auto Quick-Save recordings"));
        chooser_->answers.push_back(th::FileChoice{track, 0});
        WhenShown(window, [&window] {
            QTest::mouseClick(window.selectButton(), Qt::LeftButton);
            QCOMPARE(window.nameLabel()->text(), QStringLiteral("track.dat"));
            window.commentBox()->setText(QStringLiteral("Track day"));
            window.autoSaveBox()->setChecked(true);
            QTest::mouseClick(window.closeButton(), Qt::LeftButton);
        });
        console_->window().pages()->setCurrentIndex(th::MainWindow::ConfigPage);
        QTest::keyClick(&console_->window(), Qt::Key_Q);
        QCOMPARE(chooser_->requests.back().title,
            QStringLiteral("Enter default QuickSave filename and click Save"));
        const th::QuickSaveSettings& quickSave = core.settings.quickSave;
        QCOMPARE(QString::fromStdString(quickSave.defaultFilename), track);
        QCOMPARE(quickSave.fileSerialNumber, 0);
        QCOMPARE(quickSave.defaultComment, std::string("Track day"));
        QVERIFY(quickSave.autosaveAfterRecording);
        QVERIFY(iniText().contains("DefaultComment=Track day"));

        // Closed by the title bar: the flag and the comment in use stay, the file takes the box.
        WhenShown(window, [&window] {
            QCOMPARE(window.commentBox()->text(), QStringLiteral("Track day"));
            window.commentBox()->setText(QStringLiteral("Wet track"));
            window.autoSaveBox()->setChecked(false);
            window.reject();
        });
        logs_->quickSaveSettings();
        QCOMPARE(quickSave.defaultComment, std::string("Track day"));
        QVERIFY(quickSave.autosaveAfterRecording);
        QVERIFY(iniText().contains("DefaultComment=Wet track"));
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
        QStringList filters;
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            answer.stop();
            filters = dialog->nameFilters();
            // The user picks the second type, as the type box does.
            dialog->selectNameFilter(filters.value(1));
            emit dialog->filterSelected(filters.value(1));
            dialog->selectFile(dir_->filePath(QStringLiteral("export")));
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        });
        answer.start();
        const auto choice = chooser.choose(console_->window(), request);
        QCOMPARE(filters,
            QStringList(
                {QStringLiteral("*.dat"), QStringLiteral("*.CSV From 0.0 to cursor (*.csv)")}));
        QVERIFY(choice.has_value());
        QCOMPARE(choice->typeIndex, 1);
        QCOMPARE(choice->path, dir_->filePath(QStringLiteral("export.csv")));
    }

    void commentsAreSingleByteText()
    {
        th::FileCommentWindow& window = logs_->commentWindow();
        QCOMPARE(window.commentBox()->maxLength(), 75);
        window.commentBox()->setText(QStringLiteral("\u00d6lwechsel"));
        QCOMPARE(console_->core().logCommands.state().currentComment, std::string("\xd6lwechsel"));
    }

private:
    void recordARun()
    {
        th::MainWindow& window = console_->window();
        th::ConsoleCore& core = console_->core();
        QTest::keyClick(&window, Qt::Key_F8);
        QTRY_COMPARE_WITH_TIMEOUT(core.session.mode(), th::OperatingMode::Monitoring, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(core.link.state().ringFill > 20, 8000);
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(core.session.mode(), th::OperatingMode::Recording);
        const std::uint32_t start = core.store.RecordCount();
        QTRY_VERIFY_WITH_TIMEOUT(core.store.RecordCount() > start + 10, 8000);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(core.session.mode(), th::OperatingMode::Review);
        QCOMPARE(core.session.statusState(), th::StatusState::Recorded);
    }
    QString logNameBox() const
    {
        return console_->controller().configPage()->logFileGroup()->logNameBox()->text();
    }
    QByteArray iniText() const
    {
        QFile file(dir_->filePath(QStringLiteral("console.INI")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<th::ConsoleApp> console_;
    th::LogFileController* logs_ = nullptr;
    ScriptedChooser* chooser_ = nullptr;
};

QTEST_MAIN(LogFilesTest)
#include "log_files_test.moc"
