// The config page's log memory group on the whole console over the in-process simulated logger
// with virtual time: the download moves the bar with every chunk while the window keeps
// painting, and Reset reads the directory, then asks.
#include "console_rig.h"

#include "link/log_directory.h"
#include "ui/app/elided_label.h"
#include "ui/logfile/log_memory_group.h"
#include "ui/logfile/onboard_logs_controller.h"
#include "ui/settings/config_page.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <set>

namespace {

class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

struct LogsOnConsole {
    th::guitest::ConsoleRig rig;
    th::LogMemoryGroup& group = *rig.controller.configPage()->logMemoryGroup();
    th::DiskWorker disk;
    th::OnboardLogsController controller{
        *rig.core, rig.shell, rig.window, group, disk, {}, nullptr};

    LogsOnConsole()
    {
        QDir::setCurrent(rig.dir.path());
        rig.controller.showPage(th::MainWindow::ConfigPage);
    }
    void step()
    {
        rig.tick();
        QCoreApplication::processEvents();
    }
};

// Stands in for the desktop's file manager.
class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class OnboardLogsTest : public QObject {
    Q_OBJECT

private slots:
    void downloadShowsProgressAndTheWindowPaints()
    {
        LogsOnConsole c;
        QCOMPARE(c.group.statusLabel()->text(), QStringLiteral("--==--"));
        QVERIFY(c.group.progressBar()->isHidden());
        QCOMPARE(c.group.title(), QStringLiteral("GLC-G Internal Logging Settings"));
        PaintCounter paints;
        c.rig.window.installEventFilter(&paints);
        c.group.progressBar()->installEventFilter(&paints);

        c.group.downloadButton()->click();
        std::set<int> values;
        std::set<int> paintedAt; // bar values at ticks after which the bar was painted
        bool shot = false;
        int ticks = 0;
        for (; ticks < 400 && (ticks < 2 || c.controller.logs().working()); ++ticks) {
            const int before = paints.paints;
            c.step();
            if (c.controller.logs().working() && c.group.progressBar()->isVisible()) {
                values.insert(c.group.progressBar()->value());
                if (paints.paints > before)
                    paintedAt.insert(c.group.progressBar()->value());
                if (!shot && c.group.progressBar()->value() > 300 * 256 / 2) {
                    th::guitest::Screenshot(c.rig.window, QStringLiteral("config_page_download"));
                    shot = true;
                }
            }
        }
        // The files are written on a worker that takes real time to reach the disk.
        QTRY_VERIFY_WITH_TIMEOUT(!c.controller.logs().working(), 60000);
        QCOMPARE(c.group.statusLabel()->text(), QStringLiteral("300 frames, 3 logs"));
        QVERIFY(c.group.progressBar()->isHidden());
        QCOMPARE(c.group.progressBar()->maximum(), 300 * 256);
        // The bar moved and was painted within every chunk, many times over.
        const auto inChunk = [](const std::set<int>& seen, int chunk) {
            return std::count_if(seen.begin(), seen.end(),
                [chunk](int v) { return v > chunk * 16384 && v <= (chunk + 1) * 16384; });
        };
        for (int chunk = 0; chunk < 5; ++chunk) {
            QVERIFY2(inChunk(values, chunk) >= 10, qPrintable(QString::number(chunk)));
            QVERIFY2(inChunk(paintedAt, chunk) >= 5, qPrintable(QString::number(chunk)));
        }
        for (int n = 1; n <= 3; ++n)
            QVERIFY(QDir(c.rig.dir.path())
                        .entryList({QStringLiteral("GLCG_Log *  %1.dat").arg(n)})
                        .size()
                == 1);
        QVERIFY(QFile::exists(c.rig.dir.filePath(QStringLiteral("TempLogFileDump.bin"))));

        // Under the status, how many logs went where, in full; Open Folder opens that folder.
        const QString folder = QDir(c.rig.dir.path()).canonicalPath();
        QCOMPARE(c.group.savedLabel()->fullText(), QStringLiteral("Saved 3 logs in ") + folder);
        QCOMPARE(c.group.savedLabel()->accessibleName(), c.group.savedLabel()->fullText());
        QVERIFY(c.group.openFolderButton()->isVisible());
        UrlCatcher opened;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        c.group.openFolderButton()->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
        th::guitest::Screenshot(c.rig.window, QStringLiteral("config_page_downloaded"));
    }

    void theSavedLineStaysEmptyUntilADownload()
    {
        LogsOnConsole c;
        QVERIFY(c.group.savedLabel()->fullText().isEmpty());
        QVERIFY(c.group.openFolderButton()->isHidden());
    }

    void resetAsksFirstWithoutANestedLoop()
    {
        LogsOnConsole c;
        const auto& counters = c.rig.port.logger().counters();
        for (const bool yes : {false, true}) {
            c.group.resetButton()->click(); // returns at once: the directory is read first
            QVERIFY(c.rig.window.findChild<QMessageBox*>(QStringLiteral("ResetLogsConfirm"))
                == nullptr);
            QMessageBox* box = nullptr;
            for (int i = 0; i < 100 && box == nullptr; ++i) {
                c.step();
                box = c.rig.window.findChild<QMessageBox*>(QStringLiteral("ResetLogsConfirm"));
            }
            QVERIFY(box != nullptr); // the box is opened, not run
            QCOMPARE(box->windowModality(), Qt::WindowModal);
            QTRY_VERIFY(box->isVisible());
            c.step(); // polling goes on while the box is up
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            QTRY_VERIFY(c.rig.window.findChild<QMessageBox*>(QStringLiteral("ResetLogsConfirm"))
                == nullptr);
            for (int i = 0; i < 400 && (i < 2 || c.controller.logs().working()); ++i)
                c.step();
            QCOMPARE(counters.commands[15], yes ? 1 : 0);
        }
        QCOMPARE(c.group.statusLabel()->text(), QStringLiteral("0 frames, 0 logs"));
        QVERIFY(c.group.progressBar()->isHidden());
    }
};

QTEST_MAIN(OnboardLogsTest)
#include "onboard_logs_test.moc"
