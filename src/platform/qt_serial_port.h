#pragma once

#include "link/serial_device_list.h"
#include "link/serial_port.h"

#include <QSerialPort>

#include <string>
#include <vector>

namespace th {

// The logger's port over QSerialPort: 115200 8N1, no flow control. Serves where no native
// adapter does (Windows); QSerialPort reads every arriving piece into its own buffer.
class QtSerialPort final : public SerialPort {
public:
    QtSerialPort(Clock& clock, EventPump& pump);

    // Uses this device whatever the port number or search says; it is the only device listed.
    void forceDevice(std::string path) { devices_.force(std::move(path)); }
    [[nodiscard]] SerialDeviceList& devices() { return devices_; }

    bool isOpen() const override;
    bool open() override;
    void close() override;
    void setBaudRate(int rate) override;
    void purgeInput() override;
    void purgeBoth() override;
    void write(const std::uint8_t* data, int n) override;
    int bytesWaiting() override;
    int bytesNotYetSent() override;
    const std::vector<SerialDevice>& deviceList() const override { return devices_.devices(); }
    void reloadDevices() override { devices_.reload(); }

protected:
    int readAvailable(std::uint8_t* buffer, int n) override;

private:
    void pullIncoming();
    void dropIfUnplugged();

    QSerialPort port_;
    SerialDeviceList devices_;
};

// The serial devices as Qt lists them, numbered by their "COMn" name where they have one (Windows),
// else by their place in the list sorted by device name.
[[nodiscard]] std::vector<SerialDevice> QtSerialDevices();

} // namespace th
