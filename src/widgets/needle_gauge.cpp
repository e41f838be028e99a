#include "widgets/needle_gauge.h"

#include "widgets/ink.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace th {

namespace {

// A shadow closer than this to its needle, in pixels, reads as a smudge: small gauges go
// without.
constexpr double kShadowMinimum = 2.0;
constexpr double kStillTip = 0.5; // pixels
// The needle: a bar pointing at 3 o'clock, from its tail behind the hub to its tip, in outer
// radii from the centre.
constexpr double kTip = 0.80;
constexpr double kTail = -0.17;
constexpr double kHalfWidth = 0.022;

// A red needle would vanish on a red face (the knock warning); it turns dark there.
QColor NeedleFor(const QColor& face)
{
    const bool reddish = face.hslSaturation() > 120 && (face.hslHue() < 25 || face.hslHue() > 335);
    return reddish ? QColor(28, 30, 34) : QColor(214, 40, 32);
}

// The needle's shadow falls on the face: the face's own colour, darkened.
QColor ShadowOn(const QColor& face)
{
    constexpr int kKeep = 70; // percent of the face's light the shadow lets through
    return QColor(face.red() * kKeep / 100, face.green() * kKeep / 100, face.blue() * kKeep / 100);
}

} // namespace

NeedleGauge::NeedleGauge(QWidget* parent)
    : QWidget(parent)
    , background_(palette().color(QPalette::Button))
    , ink_(InkOn(background_))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The gauge paints its corners too, so a moving needle repaints this widget alone and
    // never the page behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    chooseTicks();
}

void NeedleGauge::setRange(double min, double max)
{
    if (min == min_ && max == max_)
        return;
    min_ = min;
    max_ = max;
    placeNeedle(value_);
    chooseTicks();
    labelsValid_ = false;
    invalidateLayers();
}

void NeedleGauge::setValue(double value)
{
    value_ = value;
    // A turn that moves the tip by less than half a pixel is not drawn: nobody can see it, and
    // a needle that trembles with the last digit would repaint every frame.
    const double turn = std::abs(angleOf(value) - angleOf(needleValue_)) * std::numbers::pi / 180.0;
    if (turn * outerRadius() * kTip < kStillTip)
        return;
    // Only where the needle was and where it goes: the rest of the face stays as it is, and
    // less of the window goes to the display server.
    const QRegion was = needleArea_;
    placeNeedle(value);
    update(was + needleArea_);
}

void NeedleGauge::placeNeedle(double value)
{
    needleValue_ = value;
    needleArea_ = needleRegion();
}

void NeedleGauge::setBackgroundColor(const QColor& colour)
{
    if (colour == background_)
        return;
    background_ = colour;
    ink_ = InkOn(colour);
    invalidateLayers();
}

void NeedleGauge::setFaceCallback(FaceCallback callback)
{
    faceCallback_ = std::move(callback);
    update();
}

void NeedleGauge::setValueTextSource(std::function<QString()> source)
{
    valueTextSource_ = std::move(source);
}

QString NeedleGauge::valueText() const
{
    return valueTextSource_ ? valueTextSource_() : QString::number(value_);
}

QPointF NeedleGauge::centre() const
{
    return {width() / 2.0, height() / 2.0};
}

double NeedleGauge::outerRadius() const
{
    return std::max(std::min(width(), height()) / 2.0 - 1.0, 1.0);
}

double NeedleGauge::faceRadius() const
{
    return outerRadius() * kFaceShare;
}

double NeedleGauge::angleOf(double value) const
{
    const double span = max_ - min_;
    const double share = span > 0.0 ? std::clamp((value - min_) / span, 0.0, 1.0) : 0.0;
    return kStartAngle - kSweep * (std::isnan(share) ? 0.0 : share);
}

double NeedleGauge::valueAt(QPointF point) const
{
    const QPointF d = point - centre();
    if (d.isNull())
        return min_;
    const double angle = std::atan2(-d.y(), d.x()) * 180.0 / std::numbers::pi;
    // Degrees travelled clockwise from the start of the scale.
    const double travel = std::fmod(kStartAngle - angle + 720.0, 360.0);
    double share = travel / kSweep;
    if (travel > kSweep)
        share = travel < kSweep + (360.0 - kSweep) / 2 ? 1.0 : 0.0;
    return min_ + share * (max_ - min_);
}

QSize NeedleGauge::sizeHint() const
{
    return {200, 200};
}

QSize NeedleGauge::minimumSizeHint() const
{
    return {80, 80};
}

void NeedleGauge::paintEvent(QPaintEvent* event)
{
    if (!layersValid_ || base_.devicePixelRatio() != devicePixelRatioF())
        renderLayers();
    if (!dialValid_ || !dialStale_.isEmpty())
        composeDial();
    QPainter painter(this);
    // A rectangle at a time: under a clip of many rectangles the raster engine copies row by
    // row, and hands the rows to worker threads that must be woken.
    for (const QRect& piece : event->region()) {
        painter.setClipRect(piece);
        painter.drawPixmap(0, 0, dial_);
    }
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A paint for a changed text alone leaves the needle and the hub be: filling the needle is
    // the dearest part of a gauge's paint, whatever the clip.
    if (event->region().intersects(needleArea_))
        drawNeedle(painter);
    if (event->region().intersects(QRect(hubAt_, hub_.deviceIndependentSize().toSize())))
        painter.drawPixmap(hubAt_, hub_);
    drawFaceTexts(painter, event->region());
}

void NeedleGauge::resizeEvent(QResizeEvent*)
{
    placeNeedle(needleValue_);
    invalidateLayers();
}

void NeedleGauge::changeEvent(QEvent* event)
{
    // A new theme or style may change the page's colour in the corners and the face's.
    const QEvent::Type type = event->type();
    if (type == QEvent::StyleChange)
        labelsValid_ = false;
    if (type == QEvent::FontChange || type == QEvent::PaletteChange || type == QEvent::StyleChange)
        invalidateLayers();
    QWidget::changeEvent(event);
}

void NeedleGauge::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), valueAt(event->position()));
}

void NeedleGauge::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->buttons() == Qt::NoButton || QLineF(at, centre()).length() > outerRadius())
        return;
    emit movedInMeter(event->buttons(), valueAt(at));
}

void NeedleGauge::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(event->button());
}

void NeedleGauge::invalidateLayers()
{
    layersValid_ = false;
    invalidateDial();
}

void NeedleGauge::invalidateDial()
{
    dialValid_ = false;
    update();
}

void NeedleGauge::invalidateDial(const QRegion& area)
{
    dialStale_ += area;
    update(area);
}

QPointF NeedleGauge::shadowOffset() const
{
    return QPointF(0.012, 0.022) * outerRadius();
}

bool NeedleGauge::castsShadow() const
{
    const QPointF offset = shadowOffset();
    return std::hypot(offset.x(), offset.y()) >= kShadowMinimum;
}

QRegion NeedleGauge::needleRegion() const
{
    const double a = -angleOf(needleValue_) * std::numbers::pi / 180.0;
    const double r = outerRadius();
    const QPointF along(std::cos(a) * r, std::sin(a) * r);
    const QPointF across(-along.y(), along.x());
    const QPointF shadow = castsShadow() ? shadowOffset() : QPointF();
    const int pieces = static_cast<int>(std::ceil((kTip - kTail) * r / kPiece));
    QRegion region;
    for (int i = 0; i < pieces; ++i) {
        const double from = kTail + (kTip - kTail) * i / pieces;
        const double to = kTail + (kTip - kTail) * (i + 1) / pieces;
        QPolygonF corners;
        for (const double x : {from, to}) {
            for (const double y : {-kHalfWidth, kHalfWidth}) {
                const QPointF at = centre() + along * x + across * y;
                corners << at << at + shadow;
            }
        }
        // Anti-aliased edges reach a pixel beyond the shape.
        region += corners.boundingRect().adjusted(-2, -2, 2, 2).toAlignedRect();
    }
    return region;
}

// A turned bar: the raster engine fills a turned rectangle with its quick anti-aliased line
// scanner, at half the cost of a general polygon (measured per frame on the Gauge page).
void NeedleGauge::drawNeedle(QPainter& painter) const
{
    const double r = outerRadius();
    const QRectF bar(kTail * r, -kHalfWidth * r, (kTip - kTail) * r, 2 * kHalfWidth * r);
    const double angle = -angleOf(needleValue_);
    const auto fillAt = [&](QPointF origin, const QColor& colour) {
        painter.setTransform(QTransform::fromTranslate(origin.x(), origin.y()).rotate(angle));
        painter.fillRect(bar, colour);
    };
    // Opaque: a translucent fill takes the raster engine's slow blending path, which cost four
    // times all the rest of a gauge's painting together.
    if (castsShadow())
        fillAt(centre() + shadowOffset(), ShadowOn(background_));
    fillAt(centre(), NeedleFor(background_));
    painter.resetTransform();
}

void NeedleGauge::drawFaceTexts(QPainter& painter, const QRegion& dirty) const
{
    if (!faceCallback_)
        return;
    painter.save();
    painter.setFont(font());
    painter.setPen(ink());
    painter.setBrush(Qt::NoBrush);
    faceCallback_(painter, centre(), faceRadius(), dirty);
    painter.restore();
}

} // namespace th
