#pragma once

#include "link/job.h"
#include "link/serial_port.h"
#include "settings/settings.h"

#include <cstddef>
#include <cstdint>

namespace th {

// Finds and opens the logger's port one step at a time, so the window's loop never waits inside
// it: the settle after a recent close is waited out across steps, and each candidate's answer to
// the identify probe is looked for at later steps until its wait has passed. The port is the
// number in the port box, or the first candidate device that answers the identify request.
class PortSearch {
public:
    static constexpr std::uint32_t kCloseSettleMs = 100;
    static constexpr std::uint32_t kProbeWaitMs = 500;

    enum class Outcome { Searching, Open, NoLogger };

    // Closes an open port first (it then settles like one closed a moment ago).
    void start(SerialPort& port, std::uint32_t nowMs);
    [[nodiscard]] Outcome step(SerialPort& port, CommSettings& comm, std::uint32_t nowMs);
    // Once ended: 0 on failure, else the port number (manual), or the port number + 1
    // (automatic, which also puts the number into comm.port + 1 and the device's stable path
    // into comm.portStablePath).
    [[nodiscard]] int result() const { return result_; }

private:
    enum class Phase { Settle, NextCandidate, AwaitAnswer, Ended };

    Outcome begin(SerialPort& port, CommSettings& comm, std::uint32_t nowMs);
    Outcome nextCandidate(SerialPort& port, CommSettings& comm, std::uint32_t nowMs);
    Outcome awaitAnswer(SerialPort& port, CommSettings& comm, std::uint32_t nowMs);
    Outcome end(int result);

    Phase phase_ = Phase::Ended;
    std::size_t index_ = 0;
    int number_ = 0;
    std::uint32_t askedMs_ = 0;
    int result_ = 0;
};

// A job with nothing to do but have its port found and opened.
class PortOpenJob final : public Job {
public:
    void start(SerialPort&, std::uint32_t) override { }
    [[nodiscard]] JobResult step(SerialPort&, std::uint32_t) override { return JobResult::Done; }
    [[nodiscard]] int processed() const override { return 0; }
    [[nodiscard]] int total() const override { return 0; }
};

} // namespace th
