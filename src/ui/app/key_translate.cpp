/*
 * Translates Qt key events into the core's Key values. When the keypad flag is set, keys map
 * through the keypad rules (digits, minus, decimal). Otherwise digits map by offset and other keys
 * through a lookup list, and anything unmatched is Other. ApplyMainRowKey clears the keypad flag
 * so that a keypad key passes on as its main-row key.
 */
#include "ui/app/key_translate.h"

#include <QKeyEvent>

namespace th {
namespace {

struct KeyPair {
    int qt;
    Key key;
};

constexpr KeyPair kKeys[] = {
    {Qt::Key_Escape, Key::Escape},
    {Qt::Key_Space, Key::Space},
    {Qt::Key_Left, Key::Left},
    {Qt::Key_Right, Key::Right},
    {Qt::Key_L, Key::L},
    {Qt::Key_Q, Key::Q},
    {Qt::Key_S, Key::S},
    {Qt::Key_C, Key::C},
    {Qt::Key_Z, Key::Z},
    {Qt::Key_M, Key::M},
    {Qt::Key_X, Key::X},
    {Qt::Key_B, Key::B},
    {Qt::Key_F1, Key::F1},
    {Qt::Key_F2, Key::F2},
    {Qt::Key_F3, Key::F3},
    {Qt::Key_F4, Key::F4},
    {Qt::Key_F5, Key::F5},
    {Qt::Key_F8, Key::F8},
    {Qt::Key_F9, Key::F9},
    {Qt::Key_F10, Key::F10},
    {Qt::Key_F11, Key::F11},
    {Qt::Key_F12, Key::F12},
    {Qt::Key_End, Key::End},
    {Qt::Key_Home, Key::Home},
    {Qt::Key_PageDown, Key::PageDown},
    {Qt::Key_PageUp, Key::PageUp},
    {Qt::Key_Minus, Key::Minus},
    {Qt::Key_Period, Key::Period},
};

Key KeypadKey(int qt)
{
    // Relies on Keypad0 through Keypad9 being consecutive in Key; for example, Qt::Key_7 gives
    // Keypad0 + 7.
    if (qt >= Qt::Key_0 && qt <= Qt::Key_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad0) + (qt - Qt::Key_0));
    if (qt == Qt::Key_Minus)
        return Key::KeypadMinus;
    // Some layouts put a comma on the keypad's decimal key.
    if (qt == Qt::Key_Period || qt == Qt::Key_Comma)
        return Key::KeypadDecimal;
    // Any other key with the keypad flag is Other, even one that kKeys lists, such as an arrow.
    return Key::Other;
}

Key MainKey(int qt)
{
    if (qt >= Qt::Key_0 && qt <= Qt::Key_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (qt - Qt::Key_0));
    for (const KeyPair& pair : kKeys) {
        if (pair.qt == qt)
            return pair.key;
    }
    return Key::Other;
}

} // namespace

KeyInput ToKeyInput(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    const Key key
        = mods.testFlag(Qt::KeypadModifier) ? KeypadKey(event.key()) : MainKey(event.key());
    return {key, mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier),
        mods.testFlag(Qt::AltModifier)};
}

bool ApplyMainRowKey(QKeyEvent& event, Key key)
{
    if (!event.modifiers().testFlag(Qt::KeypadModifier))
        return true;
    // A comma from the keypad's decimal key stays a comma once the flag is cleared, so it cannot
    // become Period this way.
    if (key == Key::Period && event.key() != Qt::Key_Period)
        return false;
    event.setModifiers(event.modifiers() & ~Qt::KeypadModifier);
    return true;
}

} // namespace th
