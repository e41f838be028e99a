/*
 * Scales a window whose controls were placed in pixels so that it still fits when the current font
 * needs more room. It collects the window's direct child controls and finds, for each axis, the
 * largest ratio of a control's minimum size hint to its current size. If either ratio is above 1,
 * every control's position and size is multiplied by those factors, and the window's fixed size
 * follows.
 */
#include "ui/app/placed_layout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace th {
namespace {

struct Stretch {
    double x = 1.0;
    double y = 1.0;
};

QList<QWidget*> PlacedControls(QWidget& window)
{
    QList<QWidget*> placed;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            placed << child;
    return placed;
}

Stretch NeededStretch(const QList<QWidget*>& controls)
{
    Stretch stretch;
    for (const QWidget* control : controls) {
        const QSize needed = control->minimumSizeHint();
        const QSize given = control->size();
        // A control with zero width or height is skipped on that axis, so nothing is divided by
        // zero. The factor starts at 1 and only rises, so controls never shrink. Example: a label
        // 100 px wide that needs 120 px gives x = 1.2.
        if (given.width() > 0)
            stretch.x = std::max(stretch.x, double(needed.width()) / given.width());
        if (given.height() > 0)
            stretch.y = std::max(stretch.y, double(needed.height()) / given.height());
    }
    return stretch;
}

} // namespace

void FitPlacedLayout(QWidget& window, QSize designSize)
{
    window.ensurePolished();
    const QList<QWidget*> controls = PlacedControls(window);
    const Stretch s = NeededStretch(controls);
    if (s.x > 1.0 || s.y > 1.0) {
        for (QWidget* control : controls) {
            const QRect r = control->geometry();
            // Sizes round up, so a control never ends a pixel short of what it needs.
            control->setGeometry(int(std::lround(r.x() * s.x)), int(std::lround(r.y() * s.y)),
                int(std::ceil(r.width() * s.x - 1e-9)), int(std::ceil(r.height() * s.y - 1e-9)));
        }
    }
    // The window size comes from designSize rather than its current size, and it is fixed even
    // when no stretch was needed.
    window.setFixedSize(int(std::ceil(designSize.width() * s.x - 1e-9)),
        int(std::ceil(designSize.height() * s.y - 1e-9)));
}

} // namespace th
