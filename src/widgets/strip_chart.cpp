#include "widgets/strip_chart.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace th {

namespace {

const QColor kFrameColour(28, 32, 38);
const QColor kPlotColour(10, 14, 20);
const QColor kBorderColour(90, 102, 115);
const QColor kGridColour(86, 100, 116);
const QColor kLabelColour(201, 209, 217);
const QColor kCaptionColour(236, 240, 244);
const QColor kCursorColour(255, 216, 77);
const QColor kDefaultPen(64, 196, 255);

constexpr int kCaptionRight = 70;
constexpr int kCaptionDown = 20;

// A zero-width range would divide by zero; treat it as one unit wide.
double SafeSpan(double span)
{
    return std::abs(span) < 1e-12 ? 1.0 : span;
}

} // namespace

StripChart::StripChart(QWidget* parent)
    : QWidget(parent)
    , penColour_(kDefaultPen)
{
    values_.resize(kReservedPoints);
    points_.resize(kReservedPoints);
    gridY_.reserve(kMaxGridLines);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    captionText_.setPerformanceHint(QStaticText::AggressiveCaching);
}

void StripChart::setXRange(double lo, double hi)
{
    if (lo == xLo_ && hi == xHi_)
        return;
    xLo_ = lo;
    xHi_ = hi;
    invalidateLayout();
}

void StripChart::setYRange(double bottom, double top)
{
    if (bottom == yBottom_ && top == yTop_)
        return;
    yBottom_ = bottom;
    yTop_ = top;
    invalidateLayout();
}

void StripChart::setLine(const float* values, int n, double x0)
{
    n = values == nullptr ? 0 : std::max(n, 0);
    const auto size = static_cast<size_t>(n);
    if (n == count_ && x0 == x0_
        && (n == 0 || std::memcmp(values_.data(), values, size * sizeof(float)) == 0))
        return;
    // A hidden chart is painted whole when it shows: the band is only worth finding on screen.
    const bool shown = isVisible();
    const QRect before = shown ? lineBand() : QRect();
    // Grows only for lines longer than any before; a live ring never needs it.
    if (size > values_.size()) {
        values_.resize(size);
        points_.resize(size);
    }
    if (n > 0)
        std::copy_n(values, size, values_.begin());
    count_ = n;
    x0_ = x0;
    // Only the rows the old and the new line pass through: a slow signal is a thin band, and
    // four whole charts 18 times a second would be most of what the window sends to the display.
    if (shown)
        update(before | lineBand());
}

QRect StripChart::lineBand() const
{
    if (count_ == 0)
        return {};
    ensureLayout();
    float low = std::numeric_limits<float>::infinity();
    float high = -low;
    bool offScale = false;
    for (int i = 0; i < count_; ++i) {
        const float v = values_[static_cast<size_t>(i)];
        if (std::isnan(v)) {
            offScale = true; // drawn below the plot: its segments cross to the bottom
            continue;
        }
        low = std::min(low, v);
        high = std::max(high, v);
    }
    const QRect plot = plot_.adjusted(1, 1, -1, -1);
    if (!(low <= high))
        return plot;
    // The anti-aliased line reaches a pixel beyond its points; the pixel centre adds half.
    const double y1 = toPixelY(high) - 2.0;
    const double y2 = offScale ? plot.bottom() : toPixelY(low) + 3.0;
    const auto lo = static_cast<double>(plot.top());
    const auto hi = static_cast<double>(plot.bottom());
    const double top = std::clamp(std::min(y1, y2), lo, hi);
    const double bottom = std::clamp(std::max(y1, y2), lo, hi);
    return QRect(QPoint(plot.left(), static_cast<int>(std::floor(top))),
        QPoint(plot.right(), static_cast<int>(std::ceil(bottom))));
}

void StripChart::clearLine()
{
    if (count_ == 0)
        return;
    if (isVisible())
        update(lineBand());
    count_ = 0;
}

void StripChart::setPenColor(const QColor& colour)
{
    if (colour == penColour_)
        return;
    penColour_ = colour;
    update();
}

void StripChart::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    invalidateLayout();
}

void StripChart::setGridSpacing(double spacing)
{
    if (spacing == gridSpacing_)
        return;
    gridSpacing_ = spacing;
    invalidateLayout();
}

void StripChart::setAxisDecimals(int decimals)
{
    decimals = std::clamp(decimals, 0, 9);
    if (decimals == axisDecimals_)
        return;
    axisDecimals_ = decimals;
    invalidateLayout();
}

void StripChart::setCursorVisible(bool visible)
{
    if (visible == cursorVisible_)
        return;
    cursorVisible_ = visible;
    update();
}

void StripChart::setCursorX(double x)
{
    if (x == cursorX_)
        return;
    cursorX_ = x;
    if (cursorVisible_)
        update();
}

void StripChart::setMouseEnabled(bool enabled)
{
    mouseEnabled_ = enabled;
    if (!enabled)
        dragging_ = false;
}

int StripChart::gridLineCount() const
{
    ensureLayout();
    return static_cast<int>(gridY_.size());
}

QRect StripChart::plotRect() const
{
    ensureLayout();
    return plot_;
}

double StripChart::toChartX(double px) const
{
    const QRect plot = plotRect();
    return xLo_ + (px - plot.left()) * (xHi_ - xLo_) / plot.width();
}

double StripChart::toChartY(double py) const
{
    const QRect plot = plotRect();
    return yTop_ - (py - plot.top()) * (yTop_ - yBottom_) / std::max(plot.height() - 1, 1);
}

double StripChart::toPixelX(double x) const
{
    const QRect plot = plotRect();
    return plot.left() + (x - xLo_) * plot.width() / SafeSpan(xHi_ - xLo_);
}

double StripChart::toPixelY(double y) const
{
    const QRect plot = plotRect();
    return plot.top() + (yTop_ - y) * std::max(plot.height() - 1, 1) / SafeSpan(yTop_ - yBottom_);
}

QSize StripChart::sizeHint() const
{
    return {800, 150};
}

QSize StripChart::minimumSizeHint() const
{
    return {160, 60};
}

void StripChart::paintEvent(QPaintEvent*)
{
    ensureLayout();
    if (!backdropValid_ || backdrop_.devicePixelRatio() != devicePixelRatioF())
        renderBackdrop();
    QPainter painter(this);
    painter.drawPixmap(0, 0, backdrop_);
    drawGhost(painter);
    drawLine(painter);
    if (!captionImage_.isNull())
        painter.drawPixmap(captionAt_, captionImage_);
    drawMarks(painter);
    drawCompareCursors(painter);
    drawCursor(painter);
}

// Frame, grid and axis labels change only with the layout: drawn once, copied on each paint.
// Drawn each time, the dotted grid lines and the labels cost more than the line itself.
void StripChart::renderBackdrop() const
{
    const qreal dpr = devicePixelRatioF();
    backdrop_ = QPixmap(size() * dpr);
    backdrop_.setDevicePixelRatio(dpr);
    QPainter painter(&backdrop_);
    drawFrame(painter);
    drawGrid(painter);
    drawLabels(painter);
    renderCaption();
    backdropValid_ = true;
}

void StripChart::resizeEvent(QResizeEvent*)
{
    invalidateLayout();
}

void StripChart::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        invalidateLayout();
    QWidget::changeEvent(event);
}

void StripChart::mousePressEvent(QMouseEvent* event)
{
    if (!mouseEnabled_) {
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    if (event->button() == Qt::LeftButton)
        dragging_ = true;
    emit mouseClicked(
        event->button(), toChartX(at.x()), toChartY(at.y()), event->globalPosition().toPoint());
}

void StripChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!mouseEnabled_ || !dragging_ || !cursorVisible_ || !(event->buttons() & Qt::LeftButton))
        return;
    const double x = toChartX(event->position().x());
    if (x == cursorX_)
        return;
    cursorX_ = x;
    update();
    emit cursorDragged(x);
}

void StripChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void StripChart::invalidateLayout()
{
    layoutValid_ = false;
    update();
}

void StripChart::drawFrame(QPainter& painter) const
{
    painter.fillRect(rect(), kFrameColour);
    painter.fillRect(plot_, kPlotColour);
}

void StripChart::drawGrid(QPainter& painter) const
{
    // Width 1 rather than cosmetic: one logical pixel stays visible on high-density screens.
    painter.setPen(QPen(kGridColour, 1, Qt::DotLine, Qt::FlatCap));
    for (const double y : gridY_)
        painter.drawLine(QLineF(plot_.left(), y, plot_.right(), y));
    painter.setPen(QPen(kBorderColour, 1, Qt::SolidLine, Qt::FlatCap));
    painter.drawRect(plot_.adjusted(0, 0, -1, -1));
    const double bottom = plot_.bottom();
    for (const double x : timeTicks_)
        painter.drawLine(QLineF(x, bottom + 1, x, bottom + 3));
}

void StripChart::drawLabels(QPainter& painter) const
{
    painter.setFont(labelFont_);
    painter.setPen(kLabelColour);
    for (const Label& label : valueLabels_)
        painter.drawStaticText(label.at, label.text);
    for (const Label& label : timeLabels_)
        painter.drawStaticText(label.at, label.text);
}

// The caption goes over the line, so it is kept apart from the backdrop: a small image with
// clear pixels round the text, copied over each new line.
void StripChart::renderCaption() const
{
    captionAt_ = {};
    captionImage_ = QPixmap();
    if (caption_.isEmpty())
        return;
    const QPointF at(plot_.left() + kCaptionRight, plot_.top() + kCaptionDown);
    const QSizeF text = captionText_.size();
    // One more pixel each way for the shadow; nothing outside the plot.
    const QRect area
        = QRectF(at, text + QSizeF(1, 1)).toAlignedRect().intersected(plot_.adjusted(1, 1, -1, -1));
    if (area.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    captionImage_ = QPixmap(area.size() * dpr);
    captionImage_.setDevicePixelRatio(dpr);
    captionImage_.fill(Qt::transparent);
    QPainter painter(&captionImage_);
    painter.translate(-area.topLeft());
    painter.setFont(captionFont_);
    // A dark shadow keeps the caption legible where the line runs through it.
    painter.setPen(kPlotColour);
    painter.drawStaticText(at + QPointF(1, 1), captionText_);
    painter.setPen(kCaptionColour);
    painter.drawStaticText(at, captionText_);
    captionAt_ = area.topLeft();
}

void StripChart::drawLine(QPainter& painter)
{
    if (count_ == 0)
        return;
    const QRectF plot(plot_);
    const double sx = plot.width() / SafeSpan(xHi_ - xLo_);
    const double sy = std::max(plot.height() - 1, 1.0) / SafeSpan(yTop_ - yBottom_);
    const double ox = plot.left() + (x0_ - xLo_) * sx + 0.5;
    // Values far off the scale are pinned a plot height beyond it: the clip hides them, and
    // the rasteriser never sees huge or undefined coordinates.
    const double yMin = plot.top() - plot.height();
    const double yMax = plot.bottom() + plot.height();
    for (int i = 0; i < count_; ++i) {
        const double v = values_[static_cast<size_t>(i)];
        const double y = std::isnan(v) ? yMax : plot.top() + (yTop_ - v) * sy + 0.5;
        points_[static_cast<size_t>(i)] = QPointF(ox + i * sx, std::clamp(y, yMin, yMax));
    }
    painter.save();
    painter.setClipRect(plot_.adjusted(1, 1, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A cosmetic one-pixel pen takes the rasteriser's fast path; any wider pen goes through
    // the stroker and costs some 30 times more for 400 points.
    QPen pen(penColour_, 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    if (count_ == 1)
        painter.drawPoint(points_[0]);
    else
        painter.drawPolyline(points_.data(), count_);
    painter.restore();
}

void StripChart::drawCursor(QPainter& painter) const
{
    if (!cursorVisible_)
        return;
    const double x = std::round(toPixelX(cursorX_));
    if (x < plot_.left() || x > plot_.right())
        return;
    painter.setPen(QPen(kCursorColour, 1, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QLineF(x, plot_.top() + 1, x, plot_.bottom() - 1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCursorColour);
    const double top = plot_.top() + 1;
    const double bottom = plot_.bottom();
    const QPointF upper[3] = {{x - 5, top}, {x + 6, top}, {x + 0.5, top + 6}};
    const QPointF lower[3] = {{x - 5, bottom}, {x + 6, bottom}, {x + 0.5, bottom - 6}};
    painter.drawPolygon(upper, 3);
    painter.drawPolygon(lower, 3);
}

} // namespace th
