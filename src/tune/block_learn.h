#pragma once

#include "settings/settings.h"
#include "tune/tune_writes.h"

namespace th {

// The Data page's block-learn cells carry the logger addresses 236..251.
inline constexpr int kFirstBlockLearnAddress = 236;
inline constexpr int kBlockLearnCells = 16;
// The same cells lie this far up in the tuning variants' memory.
inline constexpr int kTuneVariantOffset = 8532;

// The variants that keep the block-learn cells at the offset address.
[[nodiscard]] bool BlockLearnAtOffset(const Settings& settings);

// The address written for a cell.
[[nodiscard]] int BlockLearnAddress(int cellAddress, bool atOffset);

struct BlockLearnEntry {
    int value = 0; // the entry held to 0..255 and truncated: what is written and shown
    int address = 0;
    WriteOutcome outcome = WriteOutcome::NoReply;
};

// Enter or Esc in the "Enter new value" popup: one byte write to the cell's address.
[[nodiscard]] BlockLearnEntry CommitBlockLearn(
    TuneWrites& writes, int cellAddress, double value, bool atOffset);

} // namespace th
