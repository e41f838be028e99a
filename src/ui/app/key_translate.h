#pragma once

#include "command/keys.h"

class QKeyEvent;

namespace th {

// A Qt key event as the core's key value; keys the console gives no meaning to are Other.
[[nodiscard]] KeyInput ToKeyInput(const QKeyEvent& event);

// Makes a keypad digit, minus or decimal point arrive as the main-row key. Returns false when
// the event itself cannot carry the new key; the caller then posts replacement instead.
bool ApplyMainRowKey(QKeyEvent& event, Key key);

} // namespace th
