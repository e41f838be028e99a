/*
 * Runs a serial port over a POSIX terminal file descriptor. Open looks up the path for the current
 * port number, opens it non-blocking and exclusive, and sets raw mode at 115200. Input stays in
 * the driver until its queue reaches kHoldFrom bytes; it is then moved into the hold buffer, which
 * readAvailable drains before the driver. Output the driver refuses waits in the send queue, which
 * write, bytesWaiting and bytesNotYetSent each try to flush first. Gone-device errors and a
 * zero-byte read close the port, so callers recheck isOpen after each driver call.
 */
#include "link/posix_serial_port.h"

#ifndef _WIN32

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace th {

namespace {

constexpr int kOpenRate = 115200;

// Maps only the listed rates to termios constants; any other rate returns false and leaves speed
// untouched, so setBaudRate ignores it.
bool speedFor(int rate, speed_t& speed)
{
    switch (rate) {
    case 9600:
        speed = B9600;
        return true;
    case 19200:
        speed = B19200;
        return true;
    case 38400:
        speed = B38400;
        return true;
    case 57600:
        speed = B57600;
        return true;
    case 115200:
        speed = B115200;
        return true;
    case 230400:
        speed = B230400;
        return true;
    default:
        return false;
    }
}

} // namespace

PosixSerialPort::PosixSerialPort(Clock& clock, EventPump& pump, SerialDeviceList::Source devices)
    : SerialPort(clock, pump)
    , hold_(kHoldSize)
    , sendQueue_(kSendQueueSize)
    , devices_(std::move(devices))
{
}

PosixSerialPort::~PosixSerialPort()
{
    close();
}

bool PosixSerialPort::open()
{
    close();
    openError_.clear();
    // An empty path means the device list has no entry for this number; openError_ then names the
    // number instead of a system message.
    const std::string path = devices_.pathFor(portNumber());
    if (path.empty()) {
        openError_ = "no serial device number " + std::to_string(portNumber());
        return false;
    }
    // Retried only when a signal interrupted the call; non-blocking mode makes later reads and
    // writes return at once with EAGAIN.
    do
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        failOpen(errno);
        return false;
    }
    // Another program opening the logger meanwhile would steal its replies.
    (void)::ioctl(fd_, TIOCEXCL);
    // errno is taken before close runs, so the message reports configure's failure.
    if (!configure()) {
        failOpen(errno);
        close();
        return false;
    }
    return true;
}

void PosixSerialPort::failOpen(int error)
{
    openError_ = std::strerror(error);
}

bool PosixSerialPort::configure()
{
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
#ifdef CRTSCTS
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
#endif
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // A read that finds nothing says so (EAGAIN); a read of nothing means the line hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    speed_t speed = B115200;
    (void)speedFor(kOpenRate, speed);
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0)
        return false;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0)
        return false;
    baudRate_ = kOpenRate;
    return true;
}

void PosixSerialPort::close()
{
    if (fd_ >= 0) {
        // A stalled line would hold the close until the driver gives up on what it still holds.
        (void)::tcflush(fd_, TCOFLUSH);
        (void)::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    // Reset even when nothing was open, so a closed port has no baud rate, no held input and no
    // queued output.
    fd_ = -1;
    baudRate_ = 0;
    holdBegin_ = 0;
    holdEnd_ = 0;
    queued_ = 0;
}

void PosixSerialPort::setBaudRate(int rate)
{
    // After open baudRate_ is 115200, so asking for that rate makes no system call; an unsupported
    // rate keeps the old one.
    if (!isOpen() || rate == baudRate_)
        return;
    if (applySpeed(rate))
        baudRate_ = rate;
}

bool PosixSerialPort::applySpeed(int rate)
{
    speed_t speed = B0;
    termios t{};
    if (!speedFor(rate, speed) || ::tcgetattr(fd_, &t) != 0)
        return false;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0)
        return false;
    return ::tcsetattr(fd_, TCSANOW, &t) == 0;
}

void PosixSerialPort::purgeInput()
{
    if (!isOpen())
        return;
    holdBegin_ = 0;
    holdEnd_ = 0;
    flushDriver(TCIFLUSH);
}

void PosixSerialPort::purgeBoth()
{
    if (!isOpen())
        return;
    holdBegin_ = 0;
    holdEnd_ = 0;
    queued_ = 0;
    flushDriver(TCIOFLUSH);
}

void PosixSerialPort::flushDriver(int queue)
{
    if (::tcflush(fd_, queue) != 0)
        dropIfGone(errno);
}

void PosixSerialPort::write(const std::uint8_t* data, int n)
{
    if (!isOpen() || n <= 0)
        return;
    // Queued bytes go first, and a direct write happens only on an empty queue, which keeps the
    // byte order. For example, if the driver takes 4 of 10 bytes, the other 6 are queued and sent
    // on a later call.
    sendQueued();
    int sent = 0;
    if (isOpen() && queued_ == 0)
        sent = writeDriver(data, n);
    if (isOpen() && sent < n)
        queue(data + sent, n - sent);
}

int PosixSerialPort::bytesWaiting()
{
    if (!isOpen())
        return 0;
    sendQueued();
    const int waiting = isOpen() ? driverWaiting() : 0;
    if (!isOpen())
        return 0;
    // Below kHoldFrom the bytes stay in the driver. For example, 100 held and 300 in the driver
    // report 400 with no read; with 600 in the driver, all 600 are read into the hold if they fit,
    // and 700 are reported.
    if (waiting < kHoldFrom)
        return held() + waiting;
    const int got = holdFromDriver(waiting);
    return isOpen() ? held() + (waiting - got) : 0;
}

int PosixSerialPort::bytesNotYetSent()
{
    if (!isOpen())
        return 0;
    sendQueued();
    int inDriver = 0;
    if (isOpen() && ::ioctl(fd_, TIOCOUTQ, &inDriver) != 0) {
        dropIfGone(errno);
        inDriver = 0;
    }
    return isOpen() ? queued_ + inDriver : 0;
}

int PosixSerialPort::readAvailable(std::uint8_t* buffer, int n)
{
    if (!isOpen() || n <= 0)
        return 0;
    const int taken = takeHeld(buffer, n);
    return taken + readDriver(buffer + taken, n - taken);
}

int PosixSerialPort::driverWaiting()
{
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0) {
        dropIfGone(errno);
        return 0;
    }
    return waiting;
}

int PosixSerialPort::readDriver(std::uint8_t* buffer, int n)
{
    if (n <= 0 || !isOpen())
        return 0;
    ssize_t got = 0;
    do
        got = ::read(fd_, buffer, static_cast<std::size_t>(n));
    while (got < 0 && errno == EINTR);
    if (got > 0)
        return static_cast<int>(got);
    if (got == 0)
        close(); // the line hung up: an unplugged device
    else if (errno != EAGAIN && errno != EWOULDBLOCK)
        dropIfGone(errno);
    return 0;
}

int PosixSerialPort::writeDriver(const std::uint8_t* data, int n)
{
    ssize_t sent = 0;
    do
        sent = ::write(fd_, data, static_cast<std::size_t>(n));
    while (sent < 0 && errno == EINTR);
    // EAGAIN means the driver's output queue is full; the caller then queues the rest.
    if (sent >= 0)
        return static_cast<int>(sent);
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        dropIfGone(errno);
    return 0;
}

int PosixSerialPort::holdFromDriver(int waiting)
{
    // Compacts only when the free tail is too small. For example, with begin 30000, end 32000 and
    // 1000 waiting, 768 bytes are free at the end. The 2000 held bytes move to the front, and all
    // 1000 can then be read.
    if (holdBegin_ > 0 && kHoldSize - holdEnd_ < waiting) {
        std::memmove(hold_.data(), hold_.data() + holdBegin_, static_cast<std::size_t>(held()));
        holdEnd_ -= holdBegin_;
        holdBegin_ = 0;
    }
    const int got = readDriver(hold_.data() + holdEnd_, std::min(kHoldSize - holdEnd_, waiting));
    holdEnd_ += got;
    return got;
}

int PosixSerialPort::takeHeld(std::uint8_t* buffer, int n)
{
    const int taken = std::min(n, held());
    if (taken == 0)
        return 0;
    std::memcpy(buffer, hold_.data() + holdBegin_, static_cast<std::size_t>(taken));
    holdBegin_ += taken;
    if (holdBegin_ == holdEnd_) {
        holdBegin_ = 0;
        holdEnd_ = 0;
    }
    return taken;
}

void PosixSerialPort::sendQueued()
{
    if (queued_ == 0)
        return;
    const int sent = writeDriver(sendQueue_.data(), queued_);
    // A failed or refused write leaves the queue as it was; a partial one shifts the unsent tail
    // to the front.
    if (sent <= 0 || !isOpen())
        return;
    queued_ -= sent;
    std::memmove(sendQueue_.data(), sendQueue_.data() + sent, static_cast<std::size_t>(queued_));
}

void PosixSerialPort::queue(const std::uint8_t* data, int n)
{
    // Waits up to kWriteTimeoutMs for the driver to take enough of the queue for all n bytes to
    // fit.
    if (kSendQueueSize - queued_ < n)
        waitForRoom(n);
    if (!isOpen())
        return;
    // What still does not fit after the write timeout is lost, as with any timed-out write.
    const int taken = std::min(n, kSendQueueSize - queued_);
    std::memcpy(sendQueue_.data() + queued_, data, static_cast<std::size_t>(taken));
    queued_ += taken;
}

void PosixSerialPort::waitForRoom(int n)
{
    const std::uint32_t start = clock().nowMs();
    while (isOpen() && kSendQueueSize - queued_ < n) {
        const std::uint32_t spent = clock().nowMs() - start;
        if (spent >= static_cast<std::uint32_t>(kWriteTimeoutMs))
            return;
        pollfd p{fd_, POLLOUT, 0};
        (void)::poll(&p, 1, kWriteTimeoutMs - static_cast<int>(spent));
        sendQueued();
    }
}

void PosixSerialPort::dropIfGone(int error)
{
    // An unplugged device fails every call from now on: close, so the link sees the port gone.
    if (error == EIO || error == ENXIO || error == ENODEV)
        close();
}

} // namespace th

#endif
