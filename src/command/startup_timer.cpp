#include "command/startup_timer.h"

#include "link/port_discovery.h"
#include "settings/settings.h"

namespace th {

bool StartupTimer::Tick(SerialPort& port, const CommSettings& comm)
{
    if (count_ >= kStartupTick)
        return false;
    if (++count_ < kStartupTick)
        return false;
    if (comm.autoPort)
        (void)StartupDeviceCheck(port, comm);
    return true;
}

} // namespace th
