#pragma once

#include "link/serial_port.h"
#include "sim/logger_sim.h"
#include "sim/ms_timeline.h"
#include "sim/paced_line.h"

#include <memory>

namespace th {

// The serial port with the simulated logger at the other end. Time is the clock's: what the
// console writes reaches the logger over the line (at 115200 baud when the logger's options
// pace it), and replies become waiting bytes as they arrive.
class SimSerialPort final : public SerialPort {
public:
    static constexpr int kDefaultPortNumber = 1;

    // Talks to a logger owned elsewhere, which must outlive the port.
    SimSerialPort(LoggerSim& logger, Clock& clock, EventPump& pump);
    // Owns a logger made with these options.
    SimSerialPort(const SimOptions& options, Clock& clock, EventPump& pump);

    [[nodiscard]] LoggerSim& logger() { return logger_; }
    // Every open() fails while set, as with a port held by another program.
    void setOpenFails(bool fails) { openFails_ = fails; }
    // Unplugged: open() fails; the device leaves the list at the next reloadDevices().
    void setPresent(bool present) { present_ = present; }
    // The port number the logger's device appears under (default 1).
    void setDevicePortNumber(int number);
    [[nodiscard]] int baudRate() const { return baudRate_; }
    [[nodiscard]] int openCount() const { return openCount_; }

    [[nodiscard]] bool isOpen() const override { return open_; }
    [[nodiscard]] bool open() override;
    void close() override;
    void setBaudRate(int rate) override { baudRate_ = rate; }
    void purgeInput() override;
    void purgeBoth() override;
    void write(const std::uint8_t* data, int n) override;
    [[nodiscard]] int bytesWaiting() override;
    [[nodiscard]] int bytesNotYetSent() override;
    [[nodiscard]] const std::vector<SerialDevice>& deviceList() const override { return devices_; }
    void reloadDevices() override;

protected:
    int readAvailable(std::uint8_t* buffer, int n) override;

private:
    // Brings the logger up to the clock's now: hands it what has crossed the line.
    std::uint64_t catchUp();

    std::unique_ptr<LoggerSim> owned_;
    LoggerSim& logger_;
    PacedLine toLogger_;
    MsTimeline timeline_;
    std::vector<SerialDevice> devices_;
    int devicePortNumber_ = kDefaultPortNumber;
    int baudRate_ = 115200;
    int openCount_ = 0;
    bool open_ = false;
    bool openFails_ = false;
    bool present_ = true;
};

} // namespace th
