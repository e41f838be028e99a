/*
 * Relays termination signals to the event loop through a pipe. The handler writes the signal
 * number as one byte, and a socket notifier on the read end calls readPipe on the UI thread, which
 * emits quitRequested. The pipe lives in globals because a signal handler can reach nothing else.
 */
#include "platform/quit_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace th {
namespace {

#ifdef Q_OS_UNIX
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int signal)
{
    // write may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool OpenPipe()
{
    if (g_pipe[0] >= 0)
        return false; // one instance per process
    if (::pipe(g_pipe) != 0)
        return false;
    // Non-blocking ends: a full pipe makes the handler's write fail instead of hang, and
    // readPipe's loop stops once the pipe is drained.
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

void SetHandlers(void (*handler)(int))
{
    for (int signal : kSignals) {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        // SA_RESTART restarts most system calls the signal interrupts, so the rest of the program
        // is not handed EINTR from them.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}
#endif

} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    // When the pipe cannot be made, notifier_ stays null: installed() is false, and the destructor
    // leaves another instance's pipe alone.
    if (!OpenPipe())
        return;
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    SetHandlers(OnQuitSignal);
#endif
}

QuitSignals::~QuitSignals()
{
#ifdef Q_OS_UNIX
    if (!notifier_)
        return;
    // Handlers go back to default before the pipe closes, so none can write to a closed or reused
    // descriptor.
    SetHandlers(SIG_DFL);
    notifier_.reset();
    for (int& fd : g_pipe) {
        ::close(fd);
        fd = -1;
    }
#endif
}

void QuitSignals::readPipe()
{
#ifdef Q_OS_UNIX
    unsigned char byte = 0;
    int last = 0;
    // Several signals arriving before the notifier fires are read together; only the last one is
    // reported, once.
    while (::read(g_pipe[0], &byte, 1) == 1)
        last = byte;
    if (last != 0)
        emit quitRequested(last);
#endif
}

} // namespace th
