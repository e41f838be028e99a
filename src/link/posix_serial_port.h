#pragma once

#ifndef _WIN32

#include "link/serial_device_list.h"
#include "link/serial_port.h"

#include <cstdint>
#include <string>
#include <vector>

namespace th {

// The logger's port straight over the terminal device: raw 8N1, no flow control; the console's
// and tallyhawk-log's alike. Opened exclusively, so no other program takes the logger's replies;
// a hang-up closes it; a write never waits longer than the write timeout.
// Nothing listens for arriving bytes: the driver keeps them until the link asks how many are
// waiting and reads them, so monitoring costs a few system calls per tick and no wake-ups.
class PosixSerialPort : public SerialPort {
public:
    // Bytes the port takes from the driver into its own buffer, so that a wait for a whole log
    // chunk can see more than the driver's input queue holds.
    static constexpr int kHoldSize = 32768;
    // The driver's queue starts to be emptied into the hold at this fill.
    static constexpr int kHoldFrom = 512;
    // Bytes the driver would not take yet; they go out on the next call to the port.
    static constexpr int kSendQueueSize = 4096;
    static constexpr int kWriteTimeoutMs = 100;

    // Without a source, the system's own device list.
    PosixSerialPort(Clock& clock, EventPump& pump, SerialDeviceList::Source devices = {});
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    // Uses this device whatever the port number or search says; it is the only device listed.
    void forceDevice(std::string path) { devices_.force(std::move(path)); }
    [[nodiscard]] SerialDeviceList& devices() { return devices_; }
    // Why the last open failed, in the system's words.
    [[nodiscard]] const std::string& openError() const { return openError_; }

    bool isOpen() const override { return fd_ >= 0; }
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
    [[nodiscard]] bool configure();
    void failOpen(int error);
    [[nodiscard]] bool applySpeed(int rate);
    void flushDriver(int queue);
    [[nodiscard]] int driverWaiting();
    [[nodiscard]] int readDriver(std::uint8_t* buffer, int n);
    [[nodiscard]] int writeDriver(const std::uint8_t* data, int n);
    [[nodiscard]] int holdFromDriver(int waiting);
    [[nodiscard]] int takeHeld(std::uint8_t* buffer, int n);
    [[nodiscard]] int held() const { return holdEnd_ - holdBegin_; }
    void sendQueued();
    void queue(const std::uint8_t* data, int n);
    void waitForRoom(int n);
    void dropIfGone(int error);

    int fd_ = -1;
    int baudRate_ = 0;
    std::vector<std::uint8_t> hold_;
    int holdBegin_ = 0;
    int holdEnd_ = 0;
    std::vector<std::uint8_t> sendQueue_;
    int queued_ = 0;
    SerialDeviceList devices_;
    std::string openError_;
};

} // namespace th

#endif
