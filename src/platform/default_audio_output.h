#pragma once

#include <QAudioDevice>

namespace th {

// The default audio output, or a null device when the machine has none. Asking for it the
// first time starts the audio backend, which on a machine without a sound server reports its
// failed connection as a warning; that report alone is kept out of the program's output,
// since no sound is an expected state, not a fault.
[[nodiscard]] QAudioDevice DefaultAudioOutput();

} // namespace th
