#include "widgets/strip_chart.h"

#include <QEvent>
#include <QFontMetricsF>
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
constexpr int kMarginTop = 8;
constexpr int kMarginRight = 12;
constexpr int kLabelGap = 6;
constexpr int kMaxGridLines = 64;

// A zero-width range would divide by zero; treat it as one unit wide.
double SafeSpan(double span)
{
    return std::abs(span) < 1e-12 ? 1.0 : span;
}

// The smallest of 1, 2, 5 times a power of ten that is at least `minimum`.
double NiceStep(double minimum)
{
    if (!(minimum > 0.0) || !std::isfinite(minimum))
        return 1.0;
    const double decade = std::pow(10.0, std::floor(std::log10(minimum)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * decade >= minimum)
            return factor * decade;
    }
    return 10.0 * decade;
}

int StepDecimals(double step)
{
    return step >= 1.0 ? 0
                       : std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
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
    const QRect before = lineBand();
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
    drawLine(painter);
    if (!captionImage_.isNull())
        painter.drawPixmap(captionAt_, captionImage_);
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

void StripChart::ensureLayout() const
{
    // The size is checked too: a hidden widget is resized before its resize event arrives.
    if (layoutValid_ && layoutSize_ == size())
        return;
    layoutValid_ = true;
    backdropValid_ = false;
    layoutSize_ = size();
    labelFont_ = font();
    if (labelFont_.pointSizeF() > 0)
        labelFont_.setPointSizeF(std::max(6.0, labelFont_.pointSizeF() * 0.9));
    else
        labelFont_.setPixelSize(std::max(8, labelFont_.pixelSize() * 9 / 10));
    captionFont_ = font();
    captionFont_.setBold(true);
    captionText_.setText(caption_);
    captionText_.prepare(QTransform(), captionFont_);
    const QFontMetricsF metrics(labelFont_);
    const int bottomMargin = static_cast<int>(std::ceil(metrics.height())) + kLabelGap;
    // The value axis sets the left margin, so lay it out on the plot's height first.
    plot_ = QRect(0, kMarginTop, 1, std::max(height() - kMarginTop - bottomMargin, 2));
    layoutValueAxis();
    double widest = 0.0;
    for (const Label& label : valueLabels_)
        widest = std::max(widest, label.text.size().width());
    const int left = static_cast<int>(std::ceil(widest)) + 2 * kLabelGap;
    plot_.setLeft(left);
    plot_.setWidth(std::max(width() - left - kMarginRight, 2));
    for (Label& label : valueLabels_)
        label.at.setX(left - kLabelGap - label.text.size().width());
    layoutTimeAxis();
}

void StripChart::addLabel(std::vector<Label>& labels, const QString& text) const
{
    Label label;
    label.text.setText(text);
    label.text.setTextFormat(Qt::PlainText);
    label.text.prepare(QTransform(), labelFont_);
    labels.push_back(std::move(label));
}

void StripChart::layoutValueAxis() const
{
    gridY_.clear();
    valueLabels_.clear();
    const double span = yTop_ - yBottom_;
    const double lineHeight = QFontMetricsF(labelFont_).height();
    std::vector<double> values{yBottom_};
    if (gridSpacing_ > 0.0 && std::abs(span) / gridSpacing_ < kMaxGridLines) {
        const double step = std::copysign(gridSpacing_, span);
        for (int k = 1; std::abs(k * step) < std::abs(span) - 1e-9 * std::abs(span); ++k) {
            gridY_.push_back(std::round(toPixelY(yBottom_ + k * step)));
            values.push_back(yBottom_ + k * step);
        }
    }
    if (span != 0.0)
        values.push_back(yTop_);
    // Skip grid labels that would overlap; the bottom and the top are always labelled.
    const double pitch
        = values.size() > 2 ? std::abs(toPixelY(values[1]) - toPixelY(values[0])) : lineHeight;
    const auto stride
        = static_cast<size_t>(std::max(1.0, std::ceil(lineHeight / std::max(pitch, 1.0))));
    double lastY = 1e9;
    for (size_t i = 0; i < values.size(); ++i) {
        const bool end = i == 0 || i + 1 == values.size();
        const double y = toPixelY(values[i]);
        if ((!end && i % stride != 0) || std::abs(lastY - y) < lineHeight * 0.9)
            continue;
        addLabel(valueLabels_, QString::number(values[i], 'f', axisDecimals_));
        valueLabels_.back().at = QPointF(0.0, y - valueLabels_.back().text.size().height() / 2);
        lastY = y;
    }
}

void StripChart::layoutTimeAxis() const
{
    timeLabels_.clear();
    timeTicks_.clear();
    const double span = std::abs(xHi_ - xLo_);
    if (span <= 0.0 || !std::isfinite(span))
        return;
    const QFontMetricsF metrics(labelFont_);
    const double widest = std::max(metrics.horizontalAdvance(QString::number(
                                       std::round(std::max(std::abs(xLo_), std::abs(xHi_))))),
        metrics.horizontalAdvance(QStringLiteral("00")));
    const double step = NiceStep((widest + 28.0) * span / plot_.width());
    const int decimals = StepDecimals(step);
    const double lo = std::min(xLo_, xHi_);
    const double hi = std::max(xLo_, xHi_);
    for (double x = std::ceil(lo / step) * step; x <= hi + step * 1e-9; x += step) {
        const double px = toPixelX(x);
        addLabel(timeLabels_, QString::number(x, 'f', decimals));
        const QSizeF size = timeLabels_.back().text.size();
        if (px + size.width() / 2 > width() - 1) {
            timeLabels_.pop_back();
            break;
        }
        timeLabels_.back().at = QPointF(px - size.width() / 2, plot_.bottom() + 1 + kLabelGap / 2);
        timeTicks_.push_back(std::round(px));
    }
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
