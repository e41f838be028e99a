#include "platform/disk_worker.h"

#include <QDeadlineTimer>
#include <QThread>

#include <utility>

namespace th {

struct DiskWorker::Running {
    Job job;
    std::function<void()> report;
};

DiskWorker::DiskWorker(QObject* parent)
    : QObject(parent)
{
}

DiskWorker::~DiskWorker()
{
    queue_.clear(); // not started: nothing of them is on the disk yet, nor half of it
    if (thread_ && !thread_->wait(QDeadlineTimer(FileWrites::kExitWait.count()))) {
        // A disk that hangs past the limit: the process ends around the write, which the
        // atomic writer makes harmless (the old file stays whole).
        (void)thread_.release();
    }
}

void DiskWorker::save(DownloadToSave download, std::function<void(DownloadSaveReport)> saved)
{
    run([download = std::move(download), saved = std::move(saved)]() -> std::function<void()> {
        DownloadSaveReport report = SaveDownload(download);
        return [saved, report = std::move(report)] { saved(report); };
    });
}

void DiskWorker::write(Work work, Done done)
{
    run([work = std::move(work), done = std::move(done)]() -> std::function<void()> {
        WriteResult result = work();
        return [done, result = std::move(result)] {
            if (done)
                done(result);
        };
    });
}

void DiskWorker::run(Job job)
{
    queue_.push_back(std::move(job));
    startNext();
}

void DiskWorker::startNext()
{
    if (current_ || queue_.empty())
        return;
    current_ = std::make_shared<Running>(Running{std::move(queue_.front()), {}});
    queue_.pop_front();
    thread_.reset(QThread::create([running = current_] { running->report = running->job(); }));
    // Queued to this object: delivered on the window's thread, and dropped with the object.
    connect(
        thread_.get(), &QThread::finished, this, [this, running = current_] { ended(running); },
        Qt::QueuedConnection);
    thread_->start();
}

void DiskWorker::ended(const std::shared_ptr<Running>& running)
{
    if (running != current_)
        return; // already ended by finish()
    thread_->wait();
    thread_.reset();
    current_.reset();
    if (running->report)
        running->report();
    startNext();
}

bool DiskWorker::finish(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit.count());
    while (current_) {
        if (!thread_->wait(deadline))
            return false;
        const std::shared_ptr<Running> running = current_;
        ended(running);
    }
    return true;
}

} // namespace th
