#pragma once

#include "link/serial_port.h"

#include <string>
#include <vector>

namespace th::log_tool {

// The logger's port for the command line: one terminal device, raw 8N1 at 115200 baud, read
// without blocking. No window, so nothing to pump.
class TtyPort final : public SerialPort {
public:
    TtyPort(std::string path, Clock& clock, EventPump& pump);
    ~TtyPort() override;

    // Why the last open failed.
    [[nodiscard]] const std::string& error() const { return error_; }

    [[nodiscard]] bool isOpen() const override { return fd_ >= 0; }
    [[nodiscard]] bool open() override;
    void close() override;
    void setBaudRate(int rate) override;
    void purgeInput() override;
    void purgeBoth() override;
    void write(const std::uint8_t* data, int n) override;
    [[nodiscard]] int bytesWaiting() override;
    [[nodiscard]] int bytesNotYetSent() override;
    [[nodiscard]] const std::vector<SerialDevice>& deviceList() const override { return devices_; }
    void reloadDevices() override { }

protected:
    int readAvailable(std::uint8_t* buffer, int n) override;

private:
    std::string path_;
    std::vector<SerialDevice> devices_;
    std::string error_;
    int fd_ = -1;
};

} // namespace th::log_tool
