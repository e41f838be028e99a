/*
 * Checks the key dispatcher row by row. Each case pairs a key press, with its modifiers, and the
 * window state it arrives in with the outcome DispatchKey must return. Small builders make the
 * states, each changing one field from the default. Outcomes say which command runs with what
 * argument, whether the key counts as handled, and which key passes on. Cases cover keys bound to
 * a page, keys blocked while the link is not at its start or Space is held, keys left to a modal
 * window, the tune window, the map editor or a text input, and keypad keys that pass on as
 * main-keyboard keys.
 */
#include "command/key_table.h"

#include <gtest/gtest.h>

#include <string>

namespace th {
namespace {

struct KeyCase {
    std::string name;
    KeyInput input;
    KeyContext context;
    KeyOutcome expected;
};

KeyContext OnPage(int page)
{
    KeyContext context;
    context.page = page;
    return context;
}

// Takes a pointer to one bool member, so a single builder sets any flag, such as busy or
// modalWindowActive, on a copy of the given context.
KeyContext With(KeyContext context, bool KeyContext::*flag)
{
    context.*flag = true;
    return context;
}

// Space hold in ticks; a nonzero hold makes Space swallowed, as the Held(7) row shows.
KeyContext Held(int ticks)
{
    KeyContext context;
    context.spaceHold = ticks;
    return context;
}

// With linkAtStart cleared, F5 and F8 are swallowed instead of acted on.
KeyContext Polling()
{
    KeyContext context;
    context.linkAtStart = false;
    return context;
}

// An outcome is a command with its argument, the handled flag and the key passed on; Acts runs the
// command and consumes the key.
KeyOutcome Acts(CommandId id, Key key, int arg = 0)
{
    return {{id, arg}, true, key};
}

// Not handled and no command, so the key goes on; the key may differ from the one pressed, as
// keypad 7 turns into Digit7.
KeyOutcome Passes(Key key)
{
    return {{}, false, key};
}

// Handled but with no command: the press is eaten and nothing runs.
KeyOutcome Swallowed(Key key)
{
    return {{}, true, key};
}

TEST(KeyTable, EveryRowAsDispatched)
{
    using enum CommandId;
    // The fields after the key are shift, ctrl and alt, as the Ctrl+B and Alt+X rows confirm.
    // Shift+F9 steps the chart channel back and still reports F9.
    const KeyInput shiftF9{Key::F9, true, false, false};
    // While busy, keys pass untouched even from the keypad; otherwise keypad keys pass on as
    // digits, minus and period.
    const KeyCase cases[] = {
        {"Esc reviews", {Key::Escape}, {}, Acts(Review, Key::Escape)},
        {"Esc goes to the tune window", {Key::Escape}, With({}, &KeyContext::tuneWindowActive),
            Passes(Key::Escape)},
        {"Space acts with no hold", {Key::Space}, {}, Acts(SpaceKey, Key::Space)},
        {"Space within the hold", {Key::Space}, Held(7), Swallowed(Key::Space)},
        {"Left on the Graph page", {Key::Left}, OnPage(1), Acts(CursorLeft, Key::Left)},
        {"Right on the Gauge page", {Key::Right}, OnPage(0), Acts(CursorRight, Key::Right)},
        {"Left on the config page", {Key::Left}, OnPage(3), Passes(Key::Left)},
        {"Left into the map editor", {Key::Left}, With(OnPage(2), &KeyContext::mapEditorFocused),
            Passes(Key::Left)},
        {"L on page 3", {Key::L}, OnPage(3), Acts(Load, Key::L)},
        {"L elsewhere", {Key::L}, OnPage(1), Passes(Key::L)},
        {"Q on page 3", {Key::Q}, OnPage(3), Acts(QuickSaveSettings, Key::Q)},
        {"S on page 3 saves", {Key::S}, OnPage(3), Acts(Save, Key::S)},
        {"S on page 1 snapshots", {Key::S}, OnPage(1), Acts(SaveSnapshot, Key::S)},
        {"S on page 0 passes", {Key::S}, OnPage(0), Passes(Key::S)},
        {"F1", {Key::F1}, {}, Acts(ShowPage, Key::F1, 5)},
        {"F2", {Key::F2}, {}, Acts(ShowPage, Key::F2, 4)},
        {"F3", {Key::F3}, {}, Acts(ShowPage, Key::F3, 3)},
        {"F4", {Key::F4}, OnPage(4), Acts(DisplayPageCycle, Key::F4)},
        {"F5 at the start", {Key::F5}, {}, Acts(QuickSave, Key::F5)},
        {"F5 while polling", {Key::F5}, Polling(), Swallowed(Key::F5)},
        {"F8 at the start", {Key::F8}, {}, Acts(Monitor, Key::F8)},
        {"F8 while polling", {Key::F8}, Polling(), Swallowed(Key::F8)},
        {"F9 on the Graph page", {Key::F9}, OnPage(1), Acts(NextChartChannel, Key::F9, 0)},
        {"F12 on the Graph page", {Key::F12}, OnPage(1), Acts(NextChartChannel, Key::F12, 3)},
        {"Shift+F9", shiftF9, OnPage(1), Acts(PreviousChartChannel, Key::F9, 0)},
        {"F9 on the Data page", {Key::F9}, OnPage(2), Passes(Key::F9)},
        {"keypad 7", {Key::Keypad7}, OnPage(3), Passes(Key::Digit7)},
        {"keypad 0", {Key::Keypad0}, {}, Passes(Key::Digit0)},
        {"keypad minus", {Key::KeypadMinus}, {}, Passes(Key::Minus)},
        {"keypad decimal", {Key::KeypadDecimal}, {}, Passes(Key::Period)},
        {"busy: Esc ignored", {Key::Escape}, With({}, &KeyContext::busy), Passes(Key::Escape)},
        {"busy: keypad untouched", {Key::Keypad7}, With({}, &KeyContext::busy),
            Passes(Key::Keypad7)},
        // A modal window or a popup has the keys: Space presses its button, Esc closes it.
        {"modal: F8", {Key::F8}, With({}, &KeyContext::modalWindowActive), Passes(Key::F8)},
        {"modal: Space", {Key::Space}, With({}, &KeyContext::modalWindowActive),
            Passes(Key::Space)},
        {"modal: Esc", {Key::Escape}, With({}, &KeyContext::modalWindowActive),
            Passes(Key::Escape)},
        {"modal: Home", {Key::Home}, With({}, &KeyContext::modalWindowActive), Passes(Key::Home)},
        // The main window's own keys, for what the first table let through.
        {"End", {Key::End}, {}, Acts(ScrollToEnd, Key::End)},
        {"Home", {Key::Home}, {}, Acts(ScrollToStart, Key::Home)},
        {"PgDn", {Key::PageDown}, {}, Acts(ScrollForward, Key::PageDown)},
        {"PgUp", {Key::PageUp}, {}, Acts(ScrollBack, Key::PageUp)},
        {"C", {Key::C}, OnPage(1), Acts(CursorToCentre, Key::C)},
        {"Z", {Key::Z}, OnPage(1), Acts(TimeZeroAtCursor, Key::Z)},
        {"Alt+X", {Key::X, false, false, true}, {}, Acts(Exit, Key::X)},
        {"plain X", {Key::X}, {}, Passes(Key::X)},
        {"Ctrl+B", {Key::B, false, true, false}, {}, Acts(SetBarometer, Key::B)},
        {"C typed into an input", {Key::C}, With({}, &KeyContext::textEntryFocused),
            Passes(Key::C)},
        // M, which no other key table gives a meaning, sets a marker on any page.
        {"M", {Key::M}, OnPage(0), Acts(SetMarker, Key::M)},
        {"Ctrl+M", {Key::M, false, true, false}, {}, Passes(Key::M)},
        {"M typed into an input", {Key::M}, With({}, &KeyContext::textEntryFocused),
            Passes(Key::M)},
        {"Home in the tune window", {Key::Home}, With({}, &KeyContext::tuneWindowActive),
            Passes(Key::Home)},
        {"an unlisted key", {Key::Other}, {}, Passes(Key::Other)},
    };
    // Comparing whole outcomes catches a wrong argument or pass-through key as well as a wrong
    // command; the name tells which row failed.
    for (const KeyCase& c : cases)
        EXPECT_EQ(DispatchKey(c.input, c.context), c.expected) << c.name;
}

} // namespace
} // namespace th
