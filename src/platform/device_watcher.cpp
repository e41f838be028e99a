/*
 * Emits changed whenever the entries of /dev change, by watching that directory.
 */
#include "platform/device_watcher.h"

#include <QFileSystemWatcher>

namespace th {

DeviceWatcher::DeviceWatcher(QObject* parent)
    : QObject(parent)
    , watcher_(new QFileSystemWatcher(this))
{
    watcher_->addPath(QStringLiteral("/dev"));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &DeviceWatcher::changed);
}

} // namespace th
