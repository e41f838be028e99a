/*
 * Counts 500 ms ticks up to kStartupTick, returns true exactly once and then stops counting.
 */
#include "command/startup_timer.h"

#include "link/link.h"
#include "settings/settings.h"

namespace th {

bool StartupTimer::Tick(Link& link, const CommSettings& comm)
{
    // Once the count is reached it never grows again.
    if (count_ >= kStartupTick)
        return false;
    if (++count_ < kStartupTick)
        return false;
    if (comm.autoPort)
        (void)link.StartupDeviceCheck();
    return true;
}

} // namespace th
