/*
 * Stands in for the serial port with canned replies. write recognises a two-byte request starting
 * 'V', or any write starting 'K', and loads the matching fixed answer into rx_. bytesWaiting and
 * readAvailable then hand that answer out until it is taken or purged.
 */
#pragma once

#include "link/serial_port.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace th {

// A logger that answers at once from fixed buffers: identify as 3.0 'G', a frame per request.
// It allocates nothing after construction, so a tick over it shows the console's own allocations.
class ReadyPort final : public SerialPort {
public:
    ReadyPort(Clock& clock, EventPump& pump)
        : SerialPort(clock, pump)
    {
        // Fills the frame once with a fixed pattern, so answering never allocates.
        for (std::size_t i = 0; i < frame_.size(); ++i)
            frame_[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    bool isOpen() const override { return open_; }
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    void setBaudRate(int) override { }
    void purgeInput() override { size_ = taken_ = 0; }
    void purgeBoth() override { size_ = taken_ = 0; }
    void write(const std::uint8_t* data, int n) override
    {
        if (n == 2 && data[0] == 'V')
            answer(identify_.data(), identify_.size());
        else if (data[0] == 'K')
            answer(frame_.data(), frame_.size());
    }
    int bytesWaiting() override { return size_ - taken_; }
    int bytesNotYetSent() override { return 0; }
    const std::vector<SerialDevice>& deviceList() const override { return devices_; }
    void reloadDevices() override { }

protected:
    int readAvailable(std::uint8_t* buffer, int n) override
    {
        // Reads at most what is left of the current answer and moves taken_ on, so repeated reads
        // drain it in order.
        const int got = std::min(n, size_ - taken_);
        std::memcpy(buffer, rx_.data() + taken_, static_cast<std::size_t>(got));
        taken_ += got;
        return got;
    }

private:
    void answer(const std::uint8_t* bytes, std::size_t n)
    {
        std::memcpy(rx_.data(), bytes, n);
        size_ = static_cast<int>(n);
        taken_ = 0;
    }

    std::array<std::uint8_t, 3> identify_{3, 0, 'G'};
    std::array<std::uint8_t, 180> frame_{};
    std::array<std::uint8_t, 256> rx_{};
    std::vector<SerialDevice> devices_;
    int size_ = 0;
    int taken_ = 0;
    bool open_ = false;
};

} // namespace th
