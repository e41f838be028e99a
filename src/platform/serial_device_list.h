#pragma once

#include "link/serial_port.h"

#include <QObject>
#include <QString>

#include <vector>

class QFileSystemWatcher;

namespace th {

// The serial devices present, numbered 1...256: on Windows the number of "COMn", elsewhere
// their place in the list sorted by device name, which stays stable while the same devices are
// present, with the device's /dev/serial/by-id name as its stable path where it has one.
// Shared by the serial port adapters; says when devices come or go.
class SerialDeviceList final : public QObject {
    Q_OBJECT
public:
    explicit SerialDeviceList(QObject* parent = nullptr);

    // Uses this device whatever the port number or search says; it is the only device listed.
    void force(const QString& path);
    void reload();

    [[nodiscard]] const std::vector<SerialDevice>& devices() const { return devices_; }
    // The device name of a port number, for the port box; empty when unknown.
    [[nodiscard]] QString deviceName(int portNumber) const;
    // The device to open for a port number: the forced one when there is one.
    [[nodiscard]] QString pathFor(int portNumber) const;

signals:
    // Serial devices came or went.
    void changed();

private:
    QString forcedPath_;
    std::vector<SerialDevice> devices_;
    QFileSystemWatcher* watcher_ = nullptr;
};

} // namespace th
