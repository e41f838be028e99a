// Downloaded logs are written on a thread of their own: the window's thread only hears the
// report, and a writer that goes away first finishes the files.
#include "link/log_directory.h"
#include "logfile/log_format.h"
#include "platform/download_writer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <optional>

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

class DownloadWriterTest : public QObject {
    Q_OBJECT

private slots:
    void theReportComesBackOnTheWindowsThread()
    {
        QTemporaryDir dir;
        th::DownloadWriter writer;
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

    void aWriterThatGoesAwayFinishesTheFilesFirst()
    {
        QTemporaryDir dir;
        bool reported = false;
        {
            th::DownloadWriter writer;
            writer.save(TwoLogs(dir.path()), [&](th::DownloadSaveReport) { reported = true; });
        }
        QCoreApplication::processEvents();
        QVERIFY2(!reported, "no report reaches what may be gone");
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("TempLogFileDump.bin"))));
        QVERIFY(!QDir(dir.path()).entryList({QStringLiteral("GLCG_Log*.dat")}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(DownloadWriterTest)
#include "download_writer_test.moc"
