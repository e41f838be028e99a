#include "tty_port.h"

#ifndef _WIN32

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace th::log_tool {

namespace {

constexpr int kWriteWaitMs = 100;

} // namespace

TtyPort::TtyPort(std::string path, Clock& clock, EventPump& pump)
    : SerialPort(clock, pump)
    , path_(std::move(path))
    , devices_{{1, "", "", path_}}
{
}

TtyPort::~TtyPort()
{
    close();
}

bool TtyPort::open()
{
    close();
    fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0) {
        error_ = std::strerror(errno);
        close();
        return false;
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) {
        error_ = std::strerror(errno);
        close();
        return false;
    }
    return true;
}

void TtyPort::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// The logger runs at 115200 baud only.
void TtyPort::setBaudRate(int)
{
}

void TtyPort::purgeInput()
{
    if (isOpen())
        tcflush(fd_, TCIFLUSH);
}

void TtyPort::purgeBoth()
{
    if (isOpen())
        tcflush(fd_, TCIOFLUSH);
}

void TtyPort::write(const std::uint8_t* data, int n)
{
    while (isOpen() && n > 0) {
        const ssize_t sent = ::write(fd_, data, static_cast<std::size_t>(n));
        if (sent > 0) {
            data += sent;
            n -= static_cast<int>(sent);
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, kWriteWaitMs) == 0)
            return; // the line does not take it: the reply's wait will tell
    }
}

int TtyPort::bytesWaiting()
{
    int n = 0;
    return isOpen() && ::ioctl(fd_, FIONREAD, &n) == 0 ? n : 0;
}

int TtyPort::bytesNotYetSent()
{
    int n = 0;
    return isOpen() && ::ioctl(fd_, TIOCOUTQ, &n) == 0 ? n : 0;
}

int TtyPort::readAvailable(std::uint8_t* buffer, int n)
{
    if (!isOpen() || n <= 0)
        return 0;
    const ssize_t got = ::read(fd_, buffer, static_cast<std::size_t>(n));
    return got > 0 ? static_cast<int>(got) : 0;
}

} // namespace th::log_tool

#endif
