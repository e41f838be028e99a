// Downloaded logs, saves and settings are written on a thread of their own: the window's thread
// only hears the report, the files are written in the order handed over, an exit's wait runs
// the reports, and a writer that goes away first finishes the files.
#include "link/log_directory.h"
#include "logfile/log_format.h"
#include "platform/disk_worker.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <future>
#include <optional>
#include <vector>

namespace {

// Two logs of one block each, with the 'K' marker of every log block.
th::DownloadToSave TwoLogs(const QString& folder)
{
    th::DownloadToSave download;
    download.folder = folder.toStdString();
    download.base = "GLCG_Log test  ";
    download.header.assign(th::kLogHeaderSize, 0);
    for (int block = 0; block < 2; ++block) {
        std::vector<std::uint8_t> bytes(
            static_cast<std::size_t>(th::kLogBlockBytes), static_cast<std::uint8_t>(block));
        bytes[0] = 'K';
        // Sequence numbers that do not follow: each block starts a log.
        bytes[4] = static_cast<std::uint8_t>(block * 2); // the sequence byte
        download.memory.insert(download.memory.end(), bytes.begin(), bytes.end());
    }
    download.complete = true;
    return download;
}

} // namespace

class DiskWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void theReportComesBackOnTheWindowsThread()
    {
        QTemporaryDir dir;
        th::DiskWorker writer;
        std::optional<th::DownloadSaveReport> report;
        QThread* reportedOn = nullptr;
        writer.save(TwoLogs(dir.path()), [&](th::DownloadSaveReport saved) {
            report = std::move(saved);
            reportedOn = QThread::currentThread();
        });
        QVERIFY2(!report, "never inside save(): the window goes on first");
        QTRY_VERIFY(report.has_value());
        QCOMPARE(reportedOn, QCoreApplication::instance()->thread());
        QVERIFY(report->dumpWritten);
        QVERIFY(report->failures.empty());
        QVERIFY(!report->saved.empty());
        for (const std::string& name : report->saved)
            QVERIFY(QFile::exists(dir.filePath(QString::fromStdString(name))));
    }

    void finishWaitsForTheWriteUnderWayThenTellsItsResultHere()
    {
        th::DiskWorker worker;
        std::promise<void> diskAnswers;
        std::shared_future<void> answered = diskAnswers.get_future().share();
        std::vector<std::string> told;
        worker.write(
            [answered] {
                answered.wait(); // a disk that takes its time
                return th::WriteResult{false, "first.dat", "No space left on device", {}};
            },
            [&](const th::WriteResult& r) { told.push_back(r.Message()); });
        worker.write(
            [] {
                return th::WriteResult{true, "second.dat", {}, {}};
            },
            [&](const th::WriteResult& r) {
                QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
                told.push_back(r.fileName);
            });
        QVERIFY(worker.pending());
        QVERIFY2(!worker.finish(std::chrono::milliseconds(20)), "still under way at the limit");
        QVERIFY(told.empty());

        diskAnswers.set_value();
        QVERIFY(worker.finish(std::chrono::milliseconds(30'000)));
        QVERIFY(!worker.pending());
        const std::vector<std::string> inOrder{
            "Could not write first.dat: No space left on device", "second.dat"};
        QCOMPARE(told, inOrder);
        QCoreApplication::processEvents();
        QCOMPARE(told.size(), std::size_t(2)); // told once, not again when the queue drains
    }

    void aWriterThatGoesAwayFinishesTheFilesFirst()
    {
        QTemporaryDir dir;
        bool reported = false;
        {
            th::DiskWorker writer;
            writer.save(TwoLogs(dir.path()), [&](th::DownloadSaveReport) { reported = true; });
        }
        QCoreApplication::processEvents();
        QVERIFY2(!reported, "no report reaches what may be gone");
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("TempLogFileDump.bin"))));
        QVERIFY(!QDir(dir.path()).entryList({QStringLiteral("GLCG_Log*.dat")}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(DiskWorkerTest)
#include "disk_worker_test.moc"
