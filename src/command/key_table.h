#pragma once

#include "command/keys.h"

namespace th {

// Pages of the main window, by index.
namespace page {
constexpr int kGauge = 0;
constexpr int kGraph = 1;
constexpr int kData = 2;
constexpr int kConfig = 3;
constexpr int kTroubleCodes = 4;
constexpr int kHelp = 5;
} // namespace page

// The application-wide key handler: sees every key-down of every window first.
[[nodiscard]] KeyOutcome ApplicationKey(const KeyInput& input, const KeyContext& context);

// The main window's own keys, for what the application-wide handler let through.
[[nodiscard]] KeyOutcome MainWindowKey(const KeyInput& input);

// Both handlers in their order. The main window's keys act only for the main window, and
// not while a text input has the focus, so a typed letter stays a letter.
[[nodiscard]] KeyOutcome DispatchKey(const KeyInput& input, const KeyContext& context);

} // namespace th
