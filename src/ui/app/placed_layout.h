#pragma once

#include <QSize>

class QWidget;

namespace th {

// A window whose controls are placed in pixels for the usual font. When a larger system font
// makes a control need more room than its place gives, every place (and the window) is
// stretched by one factor along each axis: the layout keeps its shape and no text is cut. At
// the usual font every control fits its place, and nothing moves.
void FitPlacedLayout(QWidget& window, QSize designSize);

} // namespace th
