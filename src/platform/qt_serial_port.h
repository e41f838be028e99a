#pragma once

#include "link/serial_port.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

class QFileSystemWatcher;

namespace th {

// The logger's port over QSerialPort: 115200 8N1, no flow control.
// Devices get port numbers 1...256: on Windows the number of "COMn", elsewhere their place in
// the list sorted by device name, which stays stable while the same devices are present.
class QtSerialPort final : public QObject, public SerialPort {
    Q_OBJECT
public:
    QtSerialPort(Clock& clock, EventPump& pump, QObject* parent = nullptr);

    // Uses this device whatever the port number or search says; it is the only device listed.
    void forceDevice(const QString& path);

    bool isOpen() const override;
    bool open() override;
    void close() override;
    void setBaudRate(int rate) override;
    void purgeInput() override;
    void purgeBoth() override;
    void write(const std::uint8_t* data, int n) override;
    int bytesWaiting() override;
    int bytesNotYetSent() override;
    const std::vector<SerialDevice>& deviceList() const override { return devices_; }
    void reloadDevices() override;

    // The device name of a port number, for the port box; empty when unknown.
    QString deviceName(int portNumber) const;

signals:
    // Serial devices came or went.
    void devicesChanged();

protected:
    int readAvailable(std::uint8_t* buffer, int n) override;

private:
    void pullIncoming();
    void dropIfUnplugged();

    QSerialPort port_;
    QString forcedPath_;
    std::vector<SerialDevice> devices_;
    QFileSystemWatcher* watcher_ = nullptr;
};

} // namespace th
