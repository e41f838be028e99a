/*
 * Turns a key-down into a KeyOutcome in two stages: ApplicationKey first, then MainWindowKey for
 * whatever it left unhandled. An outcome holds the command, whether the key was handled, and the
 * key passed on. Pass leaves a key unhandled, Act names a command, and Swallow takes a key without
 * a command. Keypad keys are passed on as their main-keyboard keys, so the second stage sees
 * digits, Minus and Period.
 */
#include "command/key_table.h"

namespace th {
namespace {

KeyOutcome Pass(Key key)
{
    return {{}, false, key};
}

KeyOutcome Act(CommandId id, Key key, int arg = 0)
{
    return {{id, arg}, true, key};
}

KeyOutcome Swallow(Key key)
{
    // Handled yet carrying CommandId::None, so the main window never sees the key and nothing
    // runs.
    return {{}, true, key};
}

bool IsDisplayPage(int page)
{
    // Gauge, Graph and Data only; the config, trouble-code and help pages are excluded.
    return page >= page::kGauge && page <= page::kData;
}

int Offset(Key key, Key first)
{
    // The difference of the two keys' values in Key; ChartKey uses it with F9 as the base, so F9
    // gives chart 0.
    return static_cast<int>(key) - static_cast<int>(first);
}

KeyOutcome KeypadKey(Key key)
{
    // A keypad digit becomes the Digit key at the same distance from Digit0.
    if (key >= Key::Keypad0 && key <= Key::Keypad9)
        return Pass(static_cast<Key>(static_cast<int>(Key::Digit0) + Offset(key, Key::Keypad0)));
    if (key == Key::KeypadMinus)
        return Pass(Key::Minus);
    if (key == Key::KeypadDecimal)
        return Pass(Key::Period);
    return Pass(key);
}

KeyOutcome ArrowKey(Key key, const KeyContext& context)
{
    // Off the display pages, or while the map editor has the focus, the arrows keep their usual
    // meaning.
    if (!IsDisplayPage(context.page) || context.mapEditorFocused)
        return Pass(key);
    return Act(key == Key::Left ? CommandId::CursorLeft : CommandId::CursorRight, key);
}

KeyOutcome ChartKey(const KeyInput& input, const KeyContext& context)
{
    if (context.page != page::kGraph)
        return Pass(input.key);
    const int chart = Offset(input.key, Key::F9);
    // Shift steps the chart back a channel; without Shift it steps forward.
    return Act(input.shift ? CommandId::PreviousChartChannel : CommandId::NextChartChannel,
        input.key, chart);
}

KeyOutcome PageThreeKey(CommandId id, Key key, const KeyContext& context)
{
    // L and Q name their commands only on the config page; elsewhere they stay letters.
    return context.page == page::kConfig ? Act(id, key) : Pass(key);
}

KeyOutcome SKey(const KeyContext& context)
{
    if (context.page == page::kConfig)
        return Act(CommandId::Save, Key::S);
    if (context.page == page::kGraph)
        return Act(CommandId::SaveSnapshot, Key::S);
    return Pass(Key::S);
}

// F5 and F8 act only while the polling loop is at its start, yet are always swallowed.
KeyOutcome AtStartKey(CommandId id, Key key, const KeyContext& context)
{
    return context.linkAtStart ? Act(id, key) : Swallow(key);
}

} // namespace

KeyOutcome ApplicationKey(const KeyInput& input, const KeyContext& context)
{
    const Key key = input.key;
    // Passed here without the keypad rewrite, so a keypad key reaches the window unchanged.
    if (context.busy || context.modalWindowActive)
        return Pass(key);
    switch (key) {
    case Key::Escape:
        return context.tuneWindowActive ? Pass(key) : Act(CommandId::Review, key);
    case Key::Space:
        // KeyDown fills spaceHold from the session's auto-record hold. While that hold is nonzero,
        // Space is consumed and starts nothing.
        return context.spaceHold != 0 ? Swallow(key) : Act(CommandId::SpaceKey, key);
    case Key::Left:
    case Key::Right:
        return ArrowKey(key, context);
    case Key::L:
        return PageThreeKey(CommandId::Load, key, context);
    case Key::Q:
        return PageThreeKey(CommandId::QuickSaveSettings, key, context);
    case Key::S:
        return SKey(context);
    case Key::F1:
        return Act(CommandId::ShowPage, key, page::kHelp);
    case Key::F2:
        return Act(CommandId::ShowPage, key, page::kTroubleCodes);
    case Key::F3:
        return Act(CommandId::ShowPage, key, page::kConfig);
    case Key::F4:
        return Act(CommandId::DisplayPageCycle, key);
    case Key::F5:
        return AtStartKey(CommandId::QuickSave, key, context);
    case Key::F8:
        return AtStartKey(CommandId::Monitor, key, context);
    case Key::F9:
    case Key::F10:
    case Key::F11:
    case Key::F12:
        return ChartKey(input, context);
    default:
        return KeypadKey(key);
    }
}

KeyOutcome MainWindowKey(const KeyInput& input)
{
    const Key key = input.key;
    // Shift is ignored here, so Shift+C still centres the cursor.
    const bool plain = !input.ctrl && !input.alt;
    switch (key) {
    case Key::End:
        return Act(CommandId::ScrollToEnd, key);
    case Key::Home:
        return Act(CommandId::ScrollToStart, key);
    case Key::PageDown:
        return Act(CommandId::ScrollForward, key);
    case Key::PageUp:
        return Act(CommandId::ScrollBack, key);
    case Key::C:
        return plain ? Act(CommandId::CursorToCentre, key) : Pass(key);
    case Key::Z:
        return plain ? Act(CommandId::TimeZeroAtCursor, key) : Pass(key);
    case Key::M:
        return plain ? Act(CommandId::SetMarker, key) : Pass(key);
    case Key::X:
        // Alt+X exits only without Ctrl; Ctrl+Alt+X passes.
        return input.alt && !input.ctrl ? Act(CommandId::Exit, key) : Pass(key);
    case Key::B:
        return input.ctrl && !input.alt ? Act(CommandId::SetBarometer, key) : Pass(key);
    default:
        return Pass(key);
    }
}

KeyOutcome DispatchKey(const KeyInput& input, const KeyContext& context)
{
    const KeyOutcome first = ApplicationKey(input, context);
    // Any text input, tune window or modal window keeps the main window's keys out, so a typed C
    // stays a letter.
    if (first.handled || context.textEntryFocused || context.tuneWindowActive
        || context.modalWindowActive)
        return first;
    // The second stage gets the possibly rewritten key with the original modifiers.
    return MainWindowKey({first.key, input.shift, input.ctrl, input.alt});
}

} // namespace th
