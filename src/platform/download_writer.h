#pragma once

#include "logfile/downloaded_logs.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;

namespace th {

// Writes downloaded logs on a thread of its own: each file and the folder are flushed to the
// disk, which can take seconds on USB media, and the window must go on meanwhile. The thread
// only writes the files; the report comes back on the window's thread.
class DownloadWriter final : public QObject {
    Q_OBJECT
public:
    explicit DownloadWriter(QObject* parent = nullptr);
    // Waits for files still being written: a download is never left half saved.
    ~DownloadWriter() override;

    void save(DownloadToSave download, std::function<void(DownloadSaveReport)> saved);

private:
    std::unique_ptr<QThread> thread_;
};

} // namespace th
