/*
 * Draws each mark as a dashed line across the plot's height at its x, and gives a labelled mark a
 * boxed label near the plot's bottom. setMarks swaps in a new list and repaints only when the list
 * differs. drawMarks skips marks outside the plot's x span, steps labels through three rows and
 * moves a label to the line's left when it would reach the right edge.
 */
#include "widgets/strip_chart.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace th {

namespace {

const QColor kMarkColour(255, 120, 220);
const QColor kMarkLabelBack(10, 14, 20, 200);
constexpr int kMarkLabelPad = 2;
// A label wider than this many pixels is cut with an ellipsis at its end.
constexpr int kMarkLabelMaxWidth = 140;

} // namespace

void StripChart::setMarks(std::vector<Mark> marks)
{
    // An equal list leaves the chart unpainted, which needs Mark to compare by value.
    if (marks == marks_)
        return;
    marks_ = std::move(marks);
    // A mark's line runs the plot's whole height: more than the line's band repaints.
    update();
}

void StripChart::drawMarks(QPainter& painter) const
{
    if (marks_.empty())
        return;
    painter.save();
    painter.setFont(labelFont_);
    const QFontMetrics metrics(labelFont_);
    // One label row is the font's line height plus the padding above and below.
    const int rowHeight = metrics.height() + 2 * kMarkLabelPad;
    // Counts only the labels actually drawn, so a skipped mark or an empty label leaves no row
    // unused.
    int row = 0;
    for (const Mark& mark : marks_) {
        const double x = std::round(toPixelX(mark.x));
        if (x < plot_.left() || x > plot_.right())
            continue;
        painter.setPen(QPen(kMarkColour, 1, Qt::DashLine, Qt::FlatCap));
        painter.drawLine(QLineF(x, plot_.top() + 1, x, plot_.bottom() - 1));
        if (mark.label.isEmpty())
            continue;
        // Labels step down a row each, so marks close together stay readable.
        const QString text = metrics.elidedText(mark.label, Qt::ElideRight, kMarkLabelMaxWidth);
        const int width = metrics.horizontalAdvance(text) + 2 * kMarkLabelPad;
        // row % 3 cycles upward from the bottom: with rowHeight 18 and plot bottom 200, the tops
        // are 181, 163, 145, and the fourth label is back at 181.
        const int top = plot_.bottom() - rowHeight * (1 + row % 3) - 1;
        // The box sits 2 pixels right of the line unless it would reach the right edge: x 100,
        // width 50, right 140 gives 152, not under 140, so left is 100 - 50 - 2 = 48.
        const int left = x + width + 2 < plot_.right() ? static_cast<int>(x) + 2
                                                       : static_cast<int>(x) - width - 2;
        const QRect box(left, top, width, rowHeight);
        painter.fillRect(box, kMarkLabelBack);
        painter.setPen(kMarkColour);
        painter.drawText(box.adjusted(kMarkLabelPad, 0, -kMarkLabelPad, 0),
            Qt::AlignVCenter | Qt::AlignLeft, text);
        ++row;
    }
    painter.restore();
}

} // namespace th
