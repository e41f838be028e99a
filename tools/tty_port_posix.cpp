/*
 * Implements TtyPort on a POSIX terminal device: open sets a nonblocking raw 8N1 line at 115200
 * baud, bytesWaiting drains the device into held_, and write loops until every byte is taken. A
 * negative fd_ marks the port closed. A read or write error other than EAGAIN or EINTR closes the
 * port, after which each operation does nothing.
 */
#include "tty_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace th::log_tool {
namespace {

constexpr int kChunk = 4096;
constexpr int kWriteRetryMs = 1;

} // namespace

bool TtyPort::isOpen() const
{
    return fd_ >= 0;
}

bool TtyPort::open()
{
    if (fd_ >= 0)
        return true;
    // O_NONBLOCK lets bytesWaiting and write return instead of waiting on the line; O_NOCTTY keeps
    // the device from becoming the controlling terminal.
    fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) {
        error_ = std::strerror(errno);
        close();
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    // With VMIN and VTIME both zero, a read returns at once with what has arrived, even nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    (void)::tcsetattr(fd_, TCSANOW, &tio);
    setBaudRate(kBaudRate);
    return true;
}

void TtyPort::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    held_.clear();
}

void TtyPort::setBaudRate(int)
{
    // The logger always talks at 115200 baud; a pseudo-terminal takes any speed.
    termios tio{};
    if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0)
        return;
    ::cfsetspeed(&tio, B115200);
    (void)::tcsetattr(fd_, TCSANOW, &tio);
}

void TtyPort::purgeInput()
{
    if (fd_ >= 0)
        (void)::tcflush(fd_, TCIFLUSH);
    held_.clear();
}

void TtyPort::purgeBoth()
{
    if (fd_ >= 0)
        (void)::tcflush(fd_, TCIOFLUSH);
    held_.clear();
}

void TtyPort::write(const std::uint8_t* data, int n)
{
    while (fd_ >= 0 && n > 0) {
        const ssize_t done = ::write(fd_, data, static_cast<std::size_t>(n));
        if (done > 0) {
            data += done;
            n -= static_cast<int>(done);
        } else if (done < 0 && errno != EAGAIN && errno != EINTR) {
            close(); // the device went away
        } else {
            // A zero-byte write, EAGAIN or EINTR waits 1 ms and tries again.
            clock().sleepMs(kWriteRetryMs);
        }
    }
}

int TtyPort::bytesWaiting()
{
    std::uint8_t chunk[kChunk];
    // Reads until the device has nothing left: a 10000-byte backlog takes reads of 4096, 4096 and
    // 1808 bytes, then one read that finds none.
    while (fd_ >= 0) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            held_.insert(held_.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            close();
        break;
    }
    return static_cast<int>(held_.size());
}

int TtyPort::bytesNotYetSent()
{
    int queued = 0;
    if (fd_ < 0 || ::ioctl(fd_, TIOCOUTQ, &queued) != 0)
        return 0;
    return queued;
}

} // namespace th::log_tool
