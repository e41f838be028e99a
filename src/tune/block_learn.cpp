/*
 * Turns a typed block-learn entry into one byte write. The value is held to 0..255 and truncated,
 * and the address moves up by kTuneVariantOffset when BlockLearnAtOffset holds.
 */
#include "tune/block_learn.h"

#include "settings/settings_apply.h"

#include <algorithm>
#include <cmath>

namespace th {

bool BlockLearnAtOffset(const Settings& settings)
{
    return settings.debug.spoolcraft != 0 || settings.analog.mafRangeIndex == kMafRangeSynthetic;
}

int BlockLearnAddress(int cellAddress, bool atOffset)
{
    return atOffset ? cellAddress + kTuneVariantOffset : cellAddress;
}

BlockLearnEntry CommitBlockLearn(TuneWrites& writes, int cellAddress, double value, bool atOffset)
{
    BlockLearnEntry entry;
    // NaN writes 0; 300.7 becomes 255 and 12.9 becomes 12.
    const double limited = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 255.0);
    entry.value = static_cast<int>(std::trunc(limited));
    entry.address = BlockLearnAddress(cellAddress, atOffset);
    entry.outcome = writes.writeMemoryByte(entry.address, static_cast<std::uint8_t>(entry.value));
    return entry;
}

} // namespace th
