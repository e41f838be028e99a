/*
 * Sizes a window to its content while keeping it on its screen. The scroll area reports its
 * content's size hints as its own and asks for new geometry when the content's layout changes.
 * fittedWindowSize then bounds a wanted size to an area, adding room for scroll bars. The free
 * functions give a screen's usable area and pull a window back inside it.
 */
#include "ui/app/fitted_scroll_area.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace th {

FittedScrollArea::FittedScrollArea(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("WindowScroll"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(content);
}

QSize FittedScrollArea::minimumSizeHint() const
{
    return widget() != nullptr ? widget()->minimumSizeHint() : QScrollArea::minimumSizeHint();
}

QSize FittedScrollArea::sizeHint() const
{
    return widget() != nullptr ? widget()->sizeHint() : QScrollArea::sizeHint();
}

// The content's layout changed (a page put in place, a larger font): the window is fitted again.
// A scroll area would otherwise keep that to itself and only adjust its bars.
bool FittedScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

QSize FittedScrollArea::fittedWindowSize(QSize wanted, QSize area) const
{
    // An empty area, as AvailableWindowArea returns when there is no screen, means no limit.
    if (area.isEmpty())
        return wanted;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Example with a bar of 16, wanted 1000x690 and area 990x700: round one adds a horizontal bar,
    // making the height 706. Round two sees 706 > 700 and widens to 1016. The result is bounded to
    // 990x700.
    QSize fitted = wanted;
    // A vertical bar takes width, and a horizontal one height: each may call for the other.
    for (int round = 0; round < 2; ++round) {
        if (fitted.height() > area.height())
            fitted.setWidth(std::max(fitted.width(), wanted.width() + bar));
        if (fitted.width() > area.width())
            fitted.setHeight(std::max(fitted.height(), wanted.height() + bar));
    }
    return fitted.boundedTo(area);
}

namespace {

const QScreen* ScreenOf(const QWidget& window)
{
    const QScreen* screen = window.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

int Within(int start, int length, int areaStart, int areaLength)
{
    // Example: start 900 and length 300 in an area of 0..1000 give 700. A length larger than the
    // area keeps the start at the area's start, so the top-left stays visible.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

QSize AvailableWindowArea(const QWidget& window)
{
    const QScreen* screen = ScreenOf(window);
    if (screen == nullptr)
        return {};
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    return screen->availableGeometry().size() - frame;
}

void MoveIntoScreen(QWidget& window)
{
    const QScreen* screen = ScreenOf(window);
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QPoint inside(Within(frame.x(), frame.width(), area.x(), area.width()),
        Within(frame.y(), frame.height(), area.y(), area.height()));
    if (inside != frame.topLeft())
        window.move(inside);
}

} // namespace th
