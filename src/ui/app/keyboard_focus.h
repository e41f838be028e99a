#pragma once

class QKeyEvent;
class QWidget;

namespace th {

class MainWindow;

// Keyboard use of the main window. Buttons, check boxes and radio buttons are reached by Tab
// only: a click never moves the focus to them, so after a click Space and Enter still belong
// to the window's key table. The order runs over the top bar, the page on show, then Exit.
void SetUpKeyboardFocus(MainWindow& window);

// Space, Enter or Return on a focused button of the main window presses it. True when it did:
// the key then goes no further.
[[nodiscard]] bool PressFocusedButton(const QKeyEvent& event, const QWidget& window);

} // namespace th
