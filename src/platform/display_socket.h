#pragma once

namespace th {

// On X11 (the xcb platform, in a build with the xcb files), widens the send buffer of the
// socket to the display server; elsewhere does nothing.
// Call once the application object exists.
void WidenDisplaySocket();

} // namespace th
