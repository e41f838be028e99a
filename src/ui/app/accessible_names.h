#pragma once

class QWidget;

namespace th {

// Gives every control under root that a screen reader would find nameless a name: the text of
// the label that stands before it in its layout row (or names it as its buddy), else the
// caption of the group it sits in. Controls with a text of their own keep it. Run once a window
// is built; it changes nothing a sighted user sees.
void NameUnnamedControls(QWidget& root);

// Whether a screen reader would treat the widget as something to read or work.
[[nodiscard]] bool IsAccessibleControl(const QWidget& widget);

} // namespace th
