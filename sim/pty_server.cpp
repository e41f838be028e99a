/*
 * Serves the simulated logger over a pseudo-terminal. open creates the master and slave pair, sets
 * the slave raw at 115200 and makes the master non-blocking. run then loops: it feeds bytes read
 * from the master to the logger, services the logger with the clock and writes its replies back.
 * Replies the terminal will not take yet wait in unsent_, which keeps only the newest kMaxUnsent
 * bytes.
 */
#include "sim/pty_server.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace th {

namespace {
constexpr std::size_t kReadChunk = 4096;
// A console that stops reading loses the oldest replies beyond this.
constexpr std::size_t kMaxUnsent = 65536;
constexpr int kPollMs = 1;

bool makeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

std::string failure(const char* what)
{
    // Reads errno, so it must be called straight after the call that failed.
    return std::string(what) + ": " + std::strerror(errno);
}
} // namespace

PtyServer::~PtyServer()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool PtyServer::open(std::string& error)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        error = failure("posix_openpt");
        return false;
    }
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = failure("grantpt/unlockpt");
        return false;
    }
    const char* name = ptsname(master_);
    if (name == nullptr) {
        error = failure("ptsname");
        return false;
    }
    devicePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0 || !makeRaw(slave_)) {
        error = failure("opening the terminal");
        return false;
    }
    const int flags = fcntl(master_, F_GETFL);
    // Non-blocking, so neither the read in receive nor the write in transmit can stall the loop.
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    return true;
}

void PtyServer::run(const volatile std::sig_atomic_t& stop)
{
    while (stop == 0) {
        pollfd p{master_, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMs);
        if (ready > 0 && (p.revents & POLLIN) != 0)
            receive();
        else if (ready > 0)
            clock_.sleepMs(kPollMs); // hang-up or error: do not spin
        // Runs on every pass, so the logger is serviced and its output pulled about every kPollMs
        // even when the console sends nothing.
        logger_.service(clock_.nowMs());
        transmit();
    }
}

void PtyServer::receive()
{
    std::uint8_t buffer[kReadChunk];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0)
        logger_.receive(buffer, static_cast<std::size_t>(n), clock_.nowMs());
}

void PtyServer::transmit()
{
    const std::uint32_t now = clock_.nowMs();
    const std::size_t ready = logger_.available(now);
    if (ready > 0) {
        const std::size_t old = unsent_.size();
        unsent_.resize(old + ready);
        // The buffer first grows by what available reported, then shrinks back to what read
        // actually returned.
        unsent_.resize(old + logger_.read(unsent_.data() + old, ready, now));
    }
    if (unsent_.size() > kMaxUnsent)
        unsent_.erase(unsent_.begin(), unsent_.end() - static_cast<std::ptrdiff_t>(kMaxUnsent));
    if (unsent_.empty())
        return;
    const ssize_t written = ::write(master_, unsent_.data(), unsent_.size());
    if (written > 0)
        unsent_.erase(unsent_.begin(), unsent_.begin() + written);
}

} // namespace th
