#pragma once

#include <QObject>

class QFileSystemWatcher;

namespace th {

// Says when serial devices may have come or gone: a device node appeared or vanished.
class DeviceWatcher final : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatcher(QObject* parent = nullptr);

signals:
    void changed();

private:
    QFileSystemWatcher* watcher_ = nullptr;
};

} // namespace th
