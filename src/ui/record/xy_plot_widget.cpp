/*
 * Draws the XyPlot model as a scatter of coloured points, with tick-marked axes, channel names and
 * a colour bar, and turns a left click into a picked record. The widget attaches itself to the
 * model on construction and detaches on destruction; the model calls pointsChanged, which
 * schedules a repaint. Each paint projects the model into plot-sized pixels, writes them directly
 * into a cached QImage, and draws axes and the bar around it. The point, pick and tick coordinates
 * are all relative to plotRect's top-left corner.
 */
#include "ui/record/xy_plot_widget.h"

#include "ui/app/qt_text.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace th {

namespace {

const QColor kXyBackground(28, 32, 38);
const QColor kXyPlotColour(10, 14, 20);
const QColor kXyBorder(90, 102, 115);
const QColor kXyText(201, 209, 217);
constexpr int kXyLeftMargin = 64;
constexpr int kXyBottomMargin = 44;
constexpr int kXyTopMargin = 12;
// Room on the right is kept for the colour bar and its labels.
constexpr int kXyRightMargin = 84; // the colour bar and its labels
constexpr int kColourBarWidth = 14;
constexpr int kXyPointHalf = 1; // points are 3 x 3 pixels
// A click counts when it is within 6 pixels of a point.
constexpr double kXyPickRadius = 6.0;

} // namespace

XyPlotWidget::XyPlotWidget(XyPlot& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    setObjectName(QStringLiteral("XyPlot"));
    // paintEvent fills the whole widget itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    model_.AttachView(this);
}

XyPlotWidget::~XyPlotWidget()
{
    // The model is detached so it does not call a destroyed widget.
    model_.AttachView(nullptr);
}

void XyPlotWidget::pointsChanged()
{
    update();
}

QRect XyPlotWidget::plotRect() const
{
    // The plot area is the widget minus its margins. A 600 x 400 widget gives a 452 x 344 plot
    // starting at (64, 12).
    return rect().adjusted(kXyLeftMargin, kXyTopMargin, -kXyRightMargin, -kXyBottomMargin);
}

std::optional<QPoint> XyPlotWidget::pointOf(std::uint32_t record) const
{
    const QRect plot = plotRect();
    // The model works in plot-relative pixels; the result is shifted by the plot's top-left into
    // widget coordinates.
    const auto at = model_.Locate(record, plot.width(), plot.height());
    if (!at)
        return std::nullopt;
    return plot.topLeft() + QPointF((*at)[0], (*at)[1]).toPoint();
}

void XyPlotWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kXyBackground);
    const QRect plot = plotRect();
    // Below 2 pixels in either direction only the background is painted; this also keeps width - 1
    // and height - 1 positive in the tick maths.
    if (plot.width() < 2 || plot.height() < 2)
        return;
    renderPoints(plot);
    painter.drawImage(plot.topLeft(), image_);
    drawAxes(painter, plot);
    drawColourBar(painter, plot);
}

// Straight into the image's rows: a hundred thousand points cost a few milliseconds this way,
// where a painter call per point costs some hundred.
void XyPlotWidget::renderPoints(const QRect& plot)
{
    // The image is reallocated only when the plot size changes, and is otherwise reused and
    // refilled.
    if (image_.size() != plot.size())
        image_ = QImage(plot.size(), QImage::Format_RGB32);
    image_.fill(kXyPlotColour);
    const auto& palette = model_.Palette();
    // The palette is converted to QRgb once per paint, so each pixel only indexes shades_.
    for (std::size_t k = 0; k < shades_.size(); ++k)
        shades_[k] = qRgb(palette[k].red, palette[k].green, palette[k].blue);
    // pixels_ is a member so that its storage is reused between paints.
    model_.Project(plot.width(), plot.height(), pixels_);
    const int w = image_.width();
    const int h = image_.height();
    for (const XyPixel& p : pixels_) {
        const QRgb colour = shades_[p.shade];
        // Each point covers a 3 x 3 square clipped to the image. A point at x = 0 fills columns 0
        // and 1 only.
        const int y0 = std::max(p.y - kXyPointHalf, 0);
        const int y1 = std::min(p.y + kXyPointHalf, h - 1);
        const int x0 = std::max(p.x - kXyPointHalf, 0);
        const int x1 = std::min(p.x + kXyPointHalf, w - 1);
        for (int y = y0; y <= y1; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            std::fill(line + x0, line + x1 + 1, colour);
        }
    }
}

void XyPlotWidget::drawAxes(QPainter& painter, const QRect& plot) const
{
    painter.setPen(kXyBorder);
    // The rectangle is grown by one pixel at the top-left, so the one-pixel frame lies just
    // outside the image on every side.
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));
    painter.setPen(kXyText);
    const QFontMetrics metrics(font());
    const XyAxes& axes = model_.Axes();
    for (const XyTick& tick : model_.Ticks(axes.x)) {
        const QString text = ToQString(tick.text);
        // A tick fraction from 0 to 1 spans the plot's width. With a width of 452, 0.5 lands 225
        // pixels from the left, and the label is centred under it.
        const int x = plot.left() + static_cast<int>(tick.fraction * (plot.width() - 1));
        painter.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
        painter.drawText(
            x - metrics.horizontalAdvance(text) / 2, plot.bottom() + 6 + metrics.ascent(), text);
    }
    for (const XyTick& tick : model_.Ticks(axes.y)) {
        const QString text = ToQString(tick.text);
        // The y ticks run upward: fraction 0 is the bottom row and fraction 1 the top.
        const int y = plot.bottom() - static_cast<int>(tick.fraction * (plot.height() - 1));
        painter.drawLine(plot.left() - 4, y, plot.left() - 1, y);
        painter.drawText(
            plot.left() - 6 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2, text);
    }
    const QString xName = ToQString(model_.ChannelName(axes.x));
    painter.drawText(plot.center().x() - metrics.horizontalAdvance(xName) / 2,
        height() - metrics.descent() - 2, xName);
    painter.save();
    // The y axis name is rotated to read bottom to top, centred on the plot's middle, one ascent
    // in from the left edge.
    painter.translate(metrics.ascent(), plot.center().y());
    painter.rotate(-90);
    const QString yName = ToQString(model_.ChannelName(axes.y));
    painter.drawText(-metrics.horizontalAdvance(yName) / 2, 0, yName);
    painter.restore();
}

void XyPlotWidget::drawColourBar(QPainter& painter, const QRect& plot) const
{
    // The bar sits 12 pixels right of the plot, at the plot's height.
    const QRect bar(plot.right() + 12, plot.top(), kColourBarWidth, plot.height());
    const auto& palette = model_.Palette();
    for (int k = 0; k < kXyShades; ++k) {
        // Band k's top is band k + 1's bottom, so integer division leaves no gap or overlap, and
        // shade 0 is at the bottom.
        const int top = bar.bottom() - (k + 1) * bar.height() / kXyShades;
        const int bottom = bar.bottom() - k * bar.height() / kXyShades;
        const Rgb& c = palette[static_cast<std::size_t>(k)];
        painter.fillRect(
            QRect(bar.left(), top, bar.width(), bottom - top), QColor(c.red, c.green, c.blue));
    }
    painter.setPen(kXyText);
    const QFontMetrics metrics(font());
    for (const XyTick& tick : model_.Ticks(model_.Axes().colour)) {
        // Ticks for the colour channel are placed along the bar the same way as y ticks along the
        // plot.
        const int y = bar.bottom() - static_cast<int>(tick.fraction * (bar.height() - 1));
        painter.drawText(bar.right() + 4, y + metrics.ascent() / 2, ToQString(tick.text));
    }
    // On the axis name's line: the value axis's last label stands right below the bar.
    const QString name = ToQString(model_.ChannelName(model_.Axes().colour));
    painter.drawText(bar.left(), height() - metrics.descent() - 2, name);
}

void XyPlotWidget::mousePressEvent(QMouseEvent* event)
{
    // Only the left button picks.
    if (event->button() != Qt::LeftButton)
        return;
    const QRect plot = plotRect();
    // The click is converted to plot-relative coordinates, the same frame the model projects into.
    const QPointF at = event->position() - QPointF(plot.topLeft());
    // A record is emitted only when the model finds a point within the pick radius.
    if (const auto record = model_.Pick(at.x(), at.y(), plot.width(), plot.height(), kXyPickRadius))
        emit recordPicked(*record);
}

} // namespace th
