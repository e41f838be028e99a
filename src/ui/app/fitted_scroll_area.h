#pragma once

#include <QScrollArea>

namespace th {

// Holds a window's whole content. It asks for all the room its content needs, so the window is
// sized as without it; only where the screen's available area is smaller (a large font, a
// small laptop screen, a high scale factor) does the window stay within the screen and the
// content scroll, and moving the focus with Tab scrolls the control into view.
class FittedScrollArea final : public QScrollArea {
    Q_OBJECT
public:
    explicit FittedScrollArea(QWidget* content, QWidget* parent);

    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] QSize sizeHint() const override;
    // The window size that shows all of the content, limited to area; where it is limited
    // along one axis, the other makes room for that axis's scroll bar.
    [[nodiscard]] QSize fittedWindowSize(QSize wanted, QSize area) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The part of the screen a window of the widget's may cover: its screen's available area less
// the window's frame.
[[nodiscard]] QSize AvailableWindowArea(const QWidget& window);
// Moves the window, grown since it was placed, back within its screen's available area.
void MoveIntoScreen(QWidget& window);

} // namespace th
