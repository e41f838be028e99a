/*
 * Connects the console's serial-port interface to a LoggerSim in simulated time. Every operation
 * that touches the logger first calls catchUp. catchUp widens the clock's 32-bit milliseconds on
 * the timeline, hands the logger the bytes the paced line says have arrived, and lets the logger
 * do its timed work. PacedLine counts in nanoseconds, while the logger counts in 32-bit
 * milliseconds.
 */
#include "sim/sim_serial_port.h"

#include <span>

namespace th {

namespace {
constexpr std::uint64_t kNsPerMs = 1000000;

std::uint32_t low32(std::uint64_t ms)
{
    // Truncates to the logger's 32-bit millisecond count, which wraps at 2^32.
    return static_cast<std::uint32_t>(ms);
}
} // namespace

SimSerialPort::SimSerialPort(LoggerSim& logger, Clock& clock, EventPump& pump)
    : SerialPort(clock, pump)
    , logger_(logger)
    , toLogger_(logger.options().paced)
{
    reloadDevices();
}

SimSerialPort::SimSerialPort(const SimOptions& options, Clock& clock, EventPump& pump)
    : SerialPort(clock, pump)
    , owned_(std::make_unique<LoggerSim>(options))
    , logger_(*owned_)
    , toLogger_(options.paced)
{
    reloadDevices();
}

void SimSerialPort::setDevicePortNumber(int number)
{
    devicePortNumber_ = number;
    reloadDevices();
}

bool SimSerialPort::open()
{
    if (open_)
        return true;
    if (openFails_ || !present_ || portNumber() != devicePortNumber_)
        return false;
    // Catching up first means everything the logger produced up to now is discarded as well, and
    // bytes still on the line are cleared.
    const std::uint64_t now = catchUp();
    // Whatever the logger said while nobody listened is lost.
    logger_.discardOutput(low32(now));
    toLogger_.clear(now * kNsPerMs);
    open_ = true;
    ++openCount_;
    return true;
}

void SimSerialPort::close()
{
    if (!open_)
        return;
    const std::uint64_t now = catchUp();
    toLogger_.clear(now * kNsPerMs);
    logger_.discardOutput(low32(now));
    open_ = false;
}

void SimSerialPort::purgeInput()
{
    if (open_)
        logger_.discardArrived(low32(catchUp()));
}

void SimSerialPort::purgeBoth()
{
    if (!open_)
        return;
    const std::uint64_t now = catchUp();
    toLogger_.dropInFlight(now * kNsPerMs);
    logger_.discardArrived(low32(now));
}

void SimSerialPort::write(const std::uint8_t* data, int n)
{
    if (!open_ || n <= 0)
        return;
    // The line is brought up to now before the send, so the new bytes start at the present moment.
    // The second catchUp hands over any of them that already count as arrived.
    const std::uint64_t now = catchUp();
    toLogger_.send(data, static_cast<std::size_t>(n), now * kNsPerMs);
    catchUp();
}

int SimSerialPort::bytesWaiting()
{
    if (!open_)
        return 0;
    return static_cast<int>(logger_.available(low32(catchUp())));
}

int SimSerialPort::bytesNotYetSent()
{
    if (!open_)
        return 0;
    return static_cast<int>(toLogger_.inFlight(catchUp() * kNsPerMs));
}

void SimSerialPort::reloadDevices()
{
    devices_.clear();
    if (present_)
        devices_.push_back({devicePortNumber_, "Tallyhawk", "Tallyhawk", "simulated"});
}

int SimSerialPort::readAvailable(std::uint8_t* buffer, int n)
{
    if (!open_ || n <= 0)
        return 0;
    return static_cast<int>(logger_.read(buffer, static_cast<std::size_t>(n), low32(catchUp())));
}

std::uint64_t SimSerialPort::catchUp()
{
    const std::uint64_t now = timeline_.unwrap(clock().nowMs());
    // Bytes that arrive within one millisecond reach the logger together: the parser looks at
    // its whole pending packet on every delivery, so byte by byte a frame request cost it a
    // scan per byte. Arrival to the next whole millisecond: never later than now.
    toLogger_.takeArrivals(
        now * kNsPerMs, kNsPerMs, [this](std::span<const std::uint8_t> bytes, std::uint64_t atNs) {
            // Arrival nanoseconds are cut down to whole milliseconds, so 2,500,000 ns is delivered
            // as 2 ms.
            logger_.receive(bytes.data(), bytes.size(), low32(atNs / kNsPerMs));
        });
    logger_.service(low32(now));
    return now;
}

} // namespace th
