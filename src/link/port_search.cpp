#include "link/port_search.h"

#include "link/port_discovery.h"
#include "link/protocol.h"

namespace th {

void PortSearch::start(SerialPort& port, std::uint32_t nowMs)
{
    (void)nowMs;
    // A device closed just now (here, or by a Review a moment ago) gets a moment before it is
    // opened again, so the tail of the logger's last reply is not taken for an answer.
    if (port.isOpen()) {
        port.close();
        port.noteClosed();
    }
    index_ = 0;
    number_ = 0;
    result_ = 0;
    phase_ = Phase::Settle;
}

PortSearch::Outcome PortSearch::step(SerialPort& port, CommSettings& comm, std::uint32_t nowMs)
{
    switch (phase_) {
    case Phase::Settle:
        if (port.settleLeftMs(kCloseSettleMs) > 0)
            return Outcome::Searching;
        return begin(port, comm, nowMs);
    case Phase::NextCandidate:
        return nextCandidate(port, comm, nowMs);
    case Phase::AwaitAnswer:
        return awaitAnswer(port, comm, nowMs);
    case Phase::Ended:
        break;
    }
    return result_ != 0 ? Outcome::Open : Outcome::NoLogger;
}

PortSearch::Outcome PortSearch::begin(SerialPort& port, CommSettings& comm, std::uint32_t nowMs)
{
    if (!comm.autoPort) {
        const int number = comm.port + 1;
        port.setPortNumber(number);
        return end(port.open() ? number : 0);
    }
    if (!HasLoggerDevice(port))
        port.reloadDevices();
    phase_ = Phase::NextCandidate;
    return nextCandidate(port, comm, nowMs);
}

PortSearch::Outcome PortSearch::nextCandidate(
    SerialPort& port, CommSettings& comm, std::uint32_t nowMs)
{
    (void)comm;
    // The list can be reloaded by a device-change event between steps: index it afresh.
    for (; index_ < port.deviceList().size(); ++index_) {
        const SerialDevice& device = port.deviceList()[index_];
        if (!IsLoggerCandidate(device))
            continue;
        number_ = device.portNumber;
        ++index_;
        if (port.isOpen())
            port.close();
        port.setPortNumber(number_);
        if (!port.open())
            return end(0);
        // The probe: the identify request, then exactly three bytes within the wait.
        port.purgeBoth();
        port.setBaudRate(kBaudRate);
        port.write(kIdentifyRequest.data(), static_cast<int>(kIdentifyRequest.size()));
        askedMs_ = nowMs;
        phase_ = Phase::AwaitAnswer;
        return awaitAnswer(port, comm, nowMs);
    }
    // No candidate answered: the last one tried stays open, for the no-logger cause to name.
    port.reloadDevices();
    return end(0);
}

PortSearch::Outcome PortSearch::awaitAnswer(
    SerialPort& port, CommSettings& comm, std::uint32_t nowMs)
{
    if (!port.isOpen())
        return end(0);
    const int waiting = port.bytesWaiting();
    if (waiting < kIdentifyReplySize && nowMs - askedMs_ < kProbeWaitMs)
        return Outcome::Searching;
    if (waiting != kIdentifyReplySize) {
        phase_ = Phase::NextCandidate;
        return nextCandidate(port, comm, nowMs);
    }
    comm.port = number_ - 1;
    comm.portStablePath = StablePathOf(port.deviceList(), number_);
    return end(number_ + 1);
}

PortSearch::Outcome PortSearch::end(int result)
{
    result_ = result;
    phase_ = Phase::Ended;
    return result != 0 ? Outcome::Open : Outcome::NoLogger;
}

} // namespace th
