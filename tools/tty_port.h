#pragma once

#include "base/clock.h"
#include "link/protocol.h"
#include "link/serial_port.h"

#ifndef _WIN32
#include "link/posix_serial_port.h"
#endif

#include <cstdint>
#include <string>
#include <vector>

namespace th::log_tool {

#ifndef _WIN32
// The console's own port on the named device: exclusive, a hang-up ends it, a write that the
// line does not take within the write timeout is given up.
class TtyPort final : public PosixSerialPort {
public:
    TtyPort(std::string device, Clock& clock, EventPump& pump)
        : PosixSerialPort(clock, pump, [] { return std::vector<SerialDevice>(); })
    {
        forceDevice(std::move(device));
    }
    // Why the last open failed.
    [[nodiscard]] const std::string& error() const { return openError(); }
};
#else

// A COM port: raw 8N1 at 115200 baud.
class TtyPort final : public SerialPort {
public:
    TtyPort(std::string device, Clock& clock, EventPump& pump);
    ~TtyPort() override;

    // Why the last open failed.
    [[nodiscard]] const std::string& error() const { return error_; }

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
    void reloadDevices() override { }

protected:
    int readAvailable(std::uint8_t* buffer, int n) override;

private:
    std::string device_;
    std::vector<SerialDevice> devices_;
    std::vector<std::uint8_t> held_;
    std::string error_;
    void* handle_ = nullptr; // the port's HANDLE while open
};
#endif

} // namespace th::log_tool
