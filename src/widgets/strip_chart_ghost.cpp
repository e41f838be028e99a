// The strip chart's second run and its compare cursors: what a comparison adds over the line.
#include "widgets/strip_chart.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace th {

namespace {

// The ghost keeps the line's hue at a third of its strength, so the run itself stays in front.
constexpr int kGhostAlpha = 100;
const QColor kCompareColourA(255, 140, 230);
const QColor kCompareColourB(120, 255, 200);
// Pixels between a compare cursor and its letter, both rightward from the line and upward from the
// plot's bottom.
constexpr int kCompareLabelGap = 3;

} // namespace

// A null pointer or a negative count becomes an empty ghost. The buffers only grow, so a shorter
// ghost reuses them and ghostCount_ alone says how many values are valid; ghostPoints_ grows with
// them, so drawGhost writes one point per value without allocating.
void StripChart::setGhostLine(const float* values, int n, double x0)
{
    n = values == nullptr ? 0 : std::max(n, 0);
    const auto size = static_cast<size_t>(n);
    if (size > ghostValues_.size()) {
        ghostValues_.resize(size);
        ghostPoints_.resize(size);
    }
    std::copy_n(values, size, ghostValues_.begin());
    ghostCount_ = n;
    ghostX0_ = x0;
    update();
}

void StripChart::clearGhostLine()
{
    // With nothing shown there is nothing to erase, so no repaint.
    if (ghostCount_ == 0)
        return;
    ghostCount_ = 0;
    update();
}

void StripChart::setCompareCursors(std::optional<double> a, std::optional<double> b)
{
    // Unchanged cursors cost no repaint.
    if (a == compareA_ && b == compareB_)
        return;
    compareA_ = a;
    compareB_ = b;
    update();
}

QColor StripChart::ghostColor() const
{
    QColor colour = penColour_;
    colour.setAlpha(kGhostAlpha);
    return colour;
}

void StripChart::drawGhost(QPainter& painter)
{
    if (ghostCount_ == 0)
        return;
    const QRectF plot(plot_);
    // Pixels per x unit; the 1e-12 floor keeps an empty x range from dividing by zero.
    const double sx = plot.width() / std::max(xHi_ - xLo_, 1e-12);
    // Uses height - 1, so yTop_ lands on the plot's top row and yBottom_ on its last row.
    const double sy = std::max(plot.height() - 1, 1.0) / std::max(yTop_ - yBottom_, 1e-12);
    // Sample i sits at ox + i * sx, one x unit per sample from ghostX0_; the +0.5 puts points on
    // pixel centres.
    const double ox = plot.left() + (ghostX0_ - xLo_) * sx + 0.5;
    // A plot 100 high at top 10 keeps y within -90 to 210; far-off values stay finite, and the
    // clip hides the overshoot.
    const double yMin = plot.top() - plot.height();
    const double yMax = plot.bottom() + plot.height();
    painter.save();
    // Keeps the ghost one pixel inside plot_ on every side.
    painter.setClipRect(plot_.adjusted(1, 1, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(ghostColor(), 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    // One polyline per stretch the ghost covers: its gaps stay gaps.
    int run = 0;
    // The extra pass at i == ghostCount_ counts as a gap and flushes the last stretch: values 1,
    // NaN, 2, 3 draw a point, then a two-point polyline.
    for (int i = 0; i <= ghostCount_; ++i) {
        const bool gap = i == ghostCount_ || std::isnan(ghostValues_[static_cast<size_t>(i)]);
        if (!gap) {
            const double v = ghostValues_[static_cast<size_t>(i)];
            const double y = std::clamp(plot.top() + (yTop_ - v) * sy + 0.5, yMin, yMax);
            ghostPoints_[static_cast<size_t>(run++)] = QPointF(ox + i * sx, y);
            continue;
        }
        // A lone sample between gaps has no segment to draw, so it is drawn as a point.
        if (run == 1)
            painter.drawPoint(ghostPoints_[0]);
        else if (run > 1)
            painter.drawPolyline(ghostPoints_.data(), run);
        run = 0;
    }
    painter.restore();
}

void StripChart::drawCompareCursors(QPainter& painter) const
{
    const auto draw = [this, &painter](
                          std::optional<double> at, const QColor& colour, const QString& label) {
        if (!at)
            return;
        // Rounded to a whole pixel so the one-pixel dash stays sharp; a cursor outside the plot's
        // x span is skipped.
        const double x = std::round(toPixelX(*at));
        if (x < plot_.left() || x > plot_.right())
            return;
        painter.setPen(QPen(colour, 1, Qt::DashLine, Qt::FlatCap));
        painter.drawLine(QLineF(x, plot_.top() + 1, x, plot_.bottom() - 1));
        painter.setFont(labelFont_);
        painter.drawText(QPointF(x + kCompareLabelGap, plot_.bottom() - kCompareLabelGap), label);
    };
    // Keeps the cursors' pen and font from leaking into what is painted after them.
    painter.save();
    draw(compareA_, kCompareColourA, QStringLiteral("A"));
    draw(compareB_, kCompareColourB, QStringLiteral("B"));
    painter.restore();
}

} // namespace th
