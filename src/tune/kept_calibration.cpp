/*
 * Keeps a copy of the held image and parameter block in memory and writes it to one fixed file
 * only when it has changed. setFolder reloads the copy from that file.
 */
#include "tune/kept_calibration.h"

#include "base/atomic_file.h"

#include <algorithm>
#include <fstream>

namespace th {

KeptCalibration::Block HeldBlock(const CalibrationState& calibration)
{
    KeptCalibration::Block block{};
    std::copy_n(calibration.calBlock.begin(), kCalImageSize, block.begin());
    std::copy(calibration.paramBlock.begin(), calibration.paramBlock.end(),
        block.begin() + kCalImageSize);
    return block;
}

void KeptCalibration::setFolder(const std::filesystem::path& folder)
{
    path_ = folder / kFileName;
    block_.reset();
    dirty_ = false;
    std::ifstream file(path_, std::ios::binary);
    Block block{};
    // A file shorter than a block fails the read, so nothing is kept.
    if (file.read(
            reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size())))
        block_ = block;
}

void KeptCalibration::keep(const CalibrationState& calibration)
{
    if (!calibration.calLoaded)
        return;
    const Block block = HeldBlock(calibration);
    // An unchanged block leaves dirty_ as it was.
    if (block_ == block)
        return;
    block_ = block;
    dirty_ = true;
}

WriteResult KeptCalibration::flush()
{
    // Having nothing to write counts as success.
    if (!dirty_ || !block_ || path_.empty())
        return WriteResult{true, {}, {}, {}};
    std::error_code ignored; // a folder that cannot be made fails the write, which says why
    // The error is ignored here; the atomic write then reports the failure itself.
    std::filesystem::create_directories(path_.parent_path(), ignored);
    const WriteResult written = WriteFileAtomically(path_, {*block_});
    if (written.ok)
        dirty_ = false;
    return written;
}

} // namespace th
