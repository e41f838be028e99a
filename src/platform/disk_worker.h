#pragma once

#include "base/file_writes.h"
#include "logfile/downloaded_logs.h"

#include <QObject>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class QThread;

namespace th {

// Writes files on a thread of its own, one job after another in the order handed over: each
// file and its folder are flushed to the disk, which can take seconds on USB media, and the
// window must go on meanwhile. A job only writes what it owns; what it reports comes back on
// the window's thread. Downloaded logs, saves and settings go the same way, so a settings
// write never overtakes an earlier one to the same file.
class DiskWorker final : public QObject, public FileWriter {
    Q_OBJECT
public:
    explicit DiskWorker(QObject* parent = nullptr);
    // Waits, up to FileWrites::kExitWait, for files still being written: nothing is left half
    // saved. Reports no longer run: what they would reach may be gone.
    ~DiskWorker() override;

    void save(DownloadToSave download, std::function<void(DownloadSaveReport)> saved);

    void write(Work work, Done done) override;
    [[nodiscard]] bool finish(std::chrono::milliseconds limit) override;
    [[nodiscard]] bool pending() const override { return current_ != nullptr || !queue_.empty(); }

private:
    // Runs on the worker; returns what to run on the window's thread afterwards.
    using Job = std::function<std::function<void()>()>;
    struct Running;

    void run(Job job);
    void startNext();
    void ended(const std::shared_ptr<Running>& running);

    std::deque<Job> queue_;
    std::shared_ptr<Running> current_;
    std::unique_ptr<QThread> thread_;
};

} // namespace th
