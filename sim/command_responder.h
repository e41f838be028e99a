#pragma once

#include "sim/default_calibration.h"
#include "sim/log_memory.h"
#include "sim/sim_options.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace th {

// The logger's memory, calibration and log store as the command packets see them.
// Each command or write packet gets its reply; nothing about timing or faults on the line.
class CommandResponder {
public:
    static constexpr std::uint16_t kSerialAddress = 606;
    static constexpr std::uint16_t kClearCodesAddress = 496;
    static constexpr std::uint32_t kMaxLogRead = 16384;

    // The options are read at every packet (the faults can change while running): they outlive
    // the responder.
    explicit CommandResponder(const SimOptions& options);

    // The reply to a command or write packet (possibly empty); none for a packet the logger
    // does not act on: an unknown type, or a log read of more than 16384 bytes.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> answer(
        const std::vector<std::uint8_t>& packet);

    [[nodiscard]] const CalibrationImage& image() const { return image_; }
    [[nodiscard]] const ParameterBlock& parameters() const { return parameters_; }
    [[nodiscard]] LogMemory& logMemory() { return logs_; }
    [[nodiscard]] const LogMemory& logMemory() const { return logs_; }
    [[nodiscard]] std::uint8_t memoryByte(std::uint16_t address) const { return memory_[address]; }
    // A byte changed by someone else (another tool), for tests of what the console then meets.
    void setImageByte(std::size_t address, std::uint8_t value) { image_.at(address) = value; }

private:
    std::vector<std::uint8_t> writeMemory(std::uint16_t address, std::uint8_t value);
    std::vector<std::uint8_t> readMemory(std::uint16_t address, std::uint8_t count) const;
    std::vector<std::uint8_t> writeParameter(std::uint16_t index, std::uint8_t value);
    std::vector<std::uint8_t> writeParameters(
        std::uint16_t address, const std::vector<std::uint8_t>& packet);
    std::vector<std::uint8_t> readImage(std::uint32_t address, std::uint32_t length, bool withSum);
    [[nodiscard]] bool corruptThisReadback();
    [[nodiscard]] bool covers(const std::vector<std::uint8_t>& packet, int address) const;
    std::optional<std::vector<std::uint8_t>> writeImage(
        std::uint16_t address, const std::vector<std::uint8_t>& packet);
    std::vector<std::uint8_t> connectBlock() const;
    std::optional<std::vector<std::uint8_t>> readLogs(
        const std::vector<std::uint8_t>& packet) const;

    const SimOptions& options_;
    std::vector<std::uint8_t> memory_;
    CalibrationImage image_;
    ParameterBlock parameters_;
    LogMemory logs_;
    int blockReads_ = 0;
};

} // namespace th
