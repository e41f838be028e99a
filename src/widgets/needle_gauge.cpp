#include "widgets/needle_gauge.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace th {

namespace {

constexpr double kPi = std::numbers::pi;
// A shadow closer than this to its needle, in pixels, reads as a smudge: small gauges go
// without.
constexpr double kShadowMinimum = 2.0;
constexpr double kStillTip = 0.5; // pixels
// The needle pointing at 3 o'clock, in outer radii from the centre: tip, widest, tail.
constexpr std::array<QPointF, 5> kNeedleShape{
    {{0.80, 0.0}, {0.0, 0.035}, {-0.17, 0.022}, {-0.17, -0.022}, {0.0, -0.035}}};
constexpr double kTip = kNeedleShape[0].x();
constexpr double kTail = kNeedleShape[2].x();
// A moving needle repaints pieces of about this length, in pixels: a slanted needle would
// otherwise repaint the whole square it spans, and send it to the display.
constexpr double kPiece = 20.0;

// Half the needle's width at a distance along it, in outer radii.
double HalfWidthAt(double x)
{
    const double widest = kNeedleShape[1].y();
    if (x >= 0.0)
        return widest * (1.0 - x / kTip);
    return widest + (kNeedleShape[2].y() - widest) * x / kTail;
}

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
    needleValue_ = value_;
    chooseTicks();
    invalidateLayers();
}

void NeedleGauge::setValue(double value)
{
    value_ = value;
    // A turn that moves the tip by less than half a pixel is not drawn: nobody can see it, and
    // a needle that trembles with the last digit would repaint every frame.
    const double turn = std::abs(angleOf(value) - angleOf(needleValue_)) * kPi / 180.0;
    if (turn * outerRadius() * kNeedleShape[0].x() < kStillTip)
        return;
    // Only where the needle was and where it goes: the rest of the face stays as it is, and
    // less of the window goes to the display server.
    QRegion dirty = needleRegion();
    needleValue_ = value;
    update(dirty + needleRegion());
}

void NeedleGauge::addBand(double start, double end, const QColor& colour)
{
    bands_.push_back({start, end, colour});
    invalidateDial();
}

void NeedleGauge::clearBands()
{
    if (bands_.empty())
        return;
    bands_.clear();
    invalidateDial();
}

void NeedleGauge::setBackgroundColor(const QColor& colour)
{
    if (colour == background_)
        return;
    background_ = colour;
    invalidateLayers();
}

void NeedleGauge::setFaceCallback(FaceCallback callback)
{
    faceCallback_ = std::move(callback);
    update();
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
    const double angle = std::atan2(-d.y(), d.x()) * 180.0 / kPi;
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

void NeedleGauge::paintEvent(QPaintEvent*)
{
    if (!layersValid_ || base_.devicePixelRatio() != devicePixelRatioF())
        renderLayers();
    if (!dialValid_)
        composeDial();
    QPainter painter(this);
    painter.drawPixmap(0, 0, dial_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawNeedle(painter);
    drawFaceTexts(painter);
}

void NeedleGauge::resizeEvent(QResizeEvent*)
{
    invalidateLayers();
}

void NeedleGauge::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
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

QPointF NeedleGauge::shadowOffset() const
{
    return QPointF(0.012, 0.022) * outerRadius();
}

bool NeedleGauge::castsShadow() const
{
    const QPointF offset = shadowOffset();
    return std::hypot(offset.x(), offset.y()) >= kShadowMinimum;
}

NeedleGauge::NeedlePoints NeedleGauge::needleAt(QPointF offset) const
{
    const double a = -angleOf(needleValue_) * kPi / 180.0;
    const double r = outerRadius();
    const QPointF along(std::cos(a) * r, std::sin(a) * r);
    const QPointF across(-along.y(), along.x());
    const QPointF origin = centre() + offset;
    NeedlePoints points;
    std::transform(kNeedleShape.begin(), kNeedleShape.end(), points.begin(),
        [&](QPointF p) { return origin + along * p.x() + across * p.y(); });
    return points;
}

QRegion NeedleGauge::needleRegion() const
{
    const double a = -angleOf(needleValue_) * kPi / 180.0;
    const double r = outerRadius();
    const QPointF along(std::cos(a) * r, std::sin(a) * r);
    const QPointF across(-along.y(), along.x());
    const QPointF shadow = castsShadow() ? shadowOffset() : QPointF();
    const int pieces = static_cast<int>(std::ceil((kTip - kTail) * r / kPiece));
    QRegion region;
    for (int i = 0; i < pieces; ++i) {
        const double from = kTail + (kTip - kTail) * i / pieces;
        const double to = kTail + (kTip - kTail) * (i + 1) / pieces;
        const double half = std::max({HalfWidthAt(from), HalfWidthAt(to),
            HalfWidthAt(std::clamp(0.0, from, to))});
        QPointF low = centre() + along * from;
        QPointF high = low;
        for (const double x : {from, to}) {
            for (const double y : {-half, half}) {
                const QPointF at = centre() + along * x + across * y;
                for (const QPointF& p : {at, at + shadow}) {
                    low = QPointF(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
                    high = QPointF(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
                }
            }
        }
        // Anti-aliased edges reach a pixel beyond the shape.
        region += QRectF(low, high).adjusted(-2, -2, 2, 2).toAlignedRect();
    }
    return region;
}

// The points are turned here rather than by the painter: a needle is two plain fills and a copy.
void NeedleGauge::drawNeedle(QPainter& painter) const
{
    painter.setPen(Qt::NoPen);
    if (castsShadow()) {
        // Opaque: a translucent fill takes the raster engine's slow blending path, which cost
        // four times all the rest of a gauge's painting together.
        painter.setBrush(ShadowOn(background_));
        const NeedlePoints shadow = needleAt(shadowOffset());
        painter.drawPolygon(shadow.data(), static_cast<int>(shadow.size()));
    }
    painter.setBrush(NeedleFor(background_));
    const NeedlePoints needle = needleAt({});
    painter.drawPolygon(needle.data(), static_cast<int>(needle.size()));
    painter.drawPixmap(hubAt_, hub_);
}

void NeedleGauge::drawFaceTexts(QPainter& painter) const
{
    if (!faceCallback_)
        return;
    painter.save();
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    faceCallback_(painter, centre(), faceRadius());
    painter.restore();
}

} // namespace th
