#pragma once

#include "base/clock.h"
#include "link/protocol.h"
#include "link/serial_port.h"

#include <cstdint>
#include <string>
#include <vector>

namespace th::log_tool {

// The logger's port over a terminal device (a USB serial adapter or a pseudo-terminal; on
// Windows a COM port, named COM3 or \\.\COM3): raw 8N1 at 115200 baud. Arriving bytes are taken
// from the driver whenever the port is asked how many are waiting, so a reply longer than the
// driver's queue still comes whole.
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
#ifdef _WIN32
    void* handle_ = nullptr; // the port's HANDLE while open
#else
    int fd_ = -1;
#endif
};

} // namespace th::log_tool
