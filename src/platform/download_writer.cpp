#include "platform/download_writer.h"

#include <QThread>

#include <utility>

namespace th {

DownloadWriter::DownloadWriter(QObject* parent)
    : QObject(parent)
{
}

DownloadWriter::~DownloadWriter()
{
    if (thread_)
        thread_->wait();
}

void DownloadWriter::save(DownloadToSave download, std::function<void(DownloadSaveReport)> saved)
{
    // One download is saved at a time; the log memory controls refuse another meanwhile.
    if (thread_)
        thread_->wait();
    thread_.reset(
        QThread::create([this, download = std::move(download), saved = std::move(saved)]() mutable {
            DownloadSaveReport report = SaveDownload(download);
            // Queued to this object: delivered on the window's thread, and dropped with it.
            QMetaObject::invokeMethod(
                this,
                [saved = std::move(saved), report = std::move(report)]() mutable {
                    saved(std::move(report));
                },
                Qt::QueuedConnection);
        }));
    thread_->start();
}

} // namespace th
