#pragma once

namespace th {

// Every command a key or a button of the main window can give. Some have no target yet;
// they exist by name so the key table is whole, and do nothing until their owner fills them.
enum class CommandId {
    None,
    Review,
    Monitor,
    Record,
    SpaceKey, // Record or Review, with the Space hold
    CursorLeft,
    CursorRight,
    Load,
    QuickSaveSettings,
    Save,
    SaveSnapshot,
    ShowPage, // arg: page index
    DisplayPageCycle,
    QuickSave,
    NextChartChannel, // arg: chart 0..3
    PreviousChartChannel, // arg: chart 0..3
    ScrollToEnd,
    ScrollToStart,
    ScrollForward,
    ScrollBack,
    CursorToCentre,
    TimeZeroAtCursor,
    Exit,
    SetBarometer,
    SetMarker, // a marker where the console stands, then its text may be typed
};

struct Command {
    CommandId id = CommandId::None;
    int arg = 0;

    friend bool operator==(const Command&, const Command&) = default;
};

} // namespace th
