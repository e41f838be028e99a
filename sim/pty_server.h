#pragma once

#include "base/clock.h"
#include "sim/logger_sim.h"

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace th {

// Puts the simulated logger behind a pseudo-terminal, so the console (or anything else that
// opens a serial port) can talk to it as to the real box.
class PtyServer {
public:
    PtyServer(LoggerSim& logger, Clock& clock)
        : logger_(logger)
        , clock_(clock)
    {
    }
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Makes the terminal pair; on failure says why in error.
    [[nodiscard]] bool open(std::string& error);
    [[nodiscard]] const std::string& devicePath() const { return devicePath_; }
    // Serves until stop becomes non-zero.
    void run(const volatile std::sig_atomic_t& stop);

private:
    void receive();
    void transmit();

    LoggerSim& logger_;
    Clock& clock_;
    int master_ = -1;
    // Held open so the terminal does not hang up when the console closes and reopens it.
    int slave_ = -1;
    std::string devicePath_;
    std::vector<std::uint8_t> unsent_;
};

} // namespace th
