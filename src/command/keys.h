#pragma once

#include "command/command.h"

namespace th {

// The keys the console gives a meaning to; every other key is Other and passes on unchanged.
enum class Key {
    Other,
    Escape,
    Space,
    Left,
    Right,
    L,
    Q,
    S,
    C,
    Z,
    X,
    B,
    M,
    F1,
    F2,
    F3,
    F4,
    F5,
    F8,
    F9,
    F10,
    F11,
    F12,
    End,
    Home,
    PageDown,
    PageUp,
    Digit0, // Digit0..Digit9 are consecutive
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Minus,
    Period,
    Keypad0, // Keypad0..Keypad9 are consecutive
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadMinus,
    KeypadDecimal,
};

struct KeyInput {
    Key key = Key::Other;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// What the key handlers need to know besides the key.
struct KeyContext {
    int page = 0;
    bool busy = false; // a file dialog or a settings window is open
    bool tuneWindowActive = false;
    bool mapEditorFocused = false; // the tune window's map editor has the focus
    bool textEntryFocused = false; // a text or number input has the focus
    int spaceHold = 0; // ticks before Space may act again
    bool linkAtStart = true; // the polling loop is in its initial state
    // A modal window or a popup is active: the key is that window's (Space and Enter press its
    // button, Esc closes it), never a command behind it.
    bool modalWindowActive = false;
};

struct KeyOutcome {
    Command command;
    bool handled = false; // the key goes no further
    Key key = Key::Other; // the key as it goes on (keypad keys become main-row keys)

    friend bool operator==(const KeyOutcome&, const KeyOutcome&) = default;
};

} // namespace th
