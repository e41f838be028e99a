#include "platform/display_socket.h"

#include <QGuiApplication>

#if defined(TALLYHAWK_HAVE_XCB) && QT_CONFIG(xcb)
#define TALLYHAWK_WIDEN_SOCKET 1
#include <sys/socket.h>
#include <xcb/xcb.h>
#endif

namespace th {

// libxcb waits for its socket to poll writable before it writes each request, and a local
// socket polls writable only while less than a quarter of its send buffer lies unread: about
// 52 KB at the usual default, two gauges' worth of changed pixels. The console then slept on
// the socket in most frames until the display server had caught up, a wake-up more per frame.
// The kernel caps the size at net.core.wmem_max and doubles it for its own bookkeeping.
void WidenDisplaySocket()
{
#ifdef TALLYHAWK_WIDEN_SOCKET
    constexpr int kSendBuffer = 1 << 20;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return; // Wayland, offscreen and the rest have no X socket
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    const int fd = xcb_get_file_descriptor(x11->connection());
    // Best effort: where the cap is low the buffer stays as it was, which costs wake-ups only.
    (void)setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
#endif
}

} // namespace th
