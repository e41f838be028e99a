#include "widgets/needle_gauge.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace th {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFace = 0.90; // face radius, as a share of the outer radius
constexpr double kScaleOuter = 0.84;
constexpr double kMajorInner = 0.71;
constexpr double kMinorInner = 0.78;
constexpr double kBandInner = 0.73;
constexpr double kNumbers = 0.575;
constexpr double kHub = 0.085;
// A shadow closer than this to its needle, in pixels, reads as a smudge: small gauges go
// without.
constexpr double kShadowMinimum = 2.0;
constexpr double kStillTip = 0.5; // pixels
// The needle pointing at 3 o'clock, in outer radii from the centre.
constexpr std::array<QPointF, 5> kNeedleShape{
    {{0.80, 0.0}, {0.0, 0.035}, {-0.17, 0.022}, {-0.17, -0.022}, {0.0, -0.035}}};

struct StepChoice {
    double mantissa;
    int minorDivisions;
};
constexpr std::array<StepChoice, 5> kSteps{{{1, 5}, {2, 4}, {2.5, 5}, {4, 4}, {5, 5}}};

bool IsMultiple(double value, double step)
{
    const double q = value / step;
    return std::abs(q - std::round(q)) < 1e-6;
}

int DecimalsFor(double step)
{
    for (int d = 0; d < 6; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return d;
    }
    return 6;
}

QColor InkFor(const QColor& face)
{
    return face.lightness() < 110 ? QColor(245, 245, 245) : QColor(24, 26, 29);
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

QRectF Circle(double r)
{
    return {-r, -r, 2 * r, 2 * r};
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
    update(needleRect());
    needleValue_ = value;
    update(needleRect());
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
    return outerRadius() * kFace;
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

// Major ticks at 1, 2, 2.5, 4 or 5 times a power of ten, 4 to 10 intervals over the range;
// spacings that land on both ends win, then those nearest 7 intervals.
void NeedleGauge::chooseTicks()
{
    const double span = max_ - min_;
    majorStep_ = 0.0;
    minorDivisions_ = 0;
    if (!(span > 0.0) || !std::isfinite(span))
        return;
    double bestScore = 1e300;
    const int decade = static_cast<int>(std::floor(std::log10(span)));
    for (int e = decade - 2; e <= decade; ++e) {
        for (const StepChoice& choice : kSteps) {
            const double step = choice.mantissa * std::pow(10.0, e);
            const double intervals = span / step;
            if (intervals < 3.0 || intervals > 10.0 + 1e-9)
                continue;
            const bool exact = IsMultiple(min_, step) && IsMultiple(max_, step);
            const double score = (exact ? 0.0 : 100.0) + std::abs(intervals - 7.0)
                + (intervals < 4.0 ? 50.0 : 0.0);
            if (score < bestScore) {
                bestScore = score;
                majorStep_ = step;
                minorDivisions_ = choice.minorDivisions;
            }
        }
    }
    labelDivisor_ = std::max(std::abs(min_), std::abs(max_)) >= 1000.0 ? 1000.0 : 1.0;
    labelDecimals_ = majorStep_ > 0.0 ? DecimalsFor(majorStep_ / labelDivisor_) : 0;
}

QPixmap NeedleGauge::newLayer() const
{
    const qreal dpr = devicePixelRatioF();
    QPixmap layer(size() * dpr);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    return layer;
}

void NeedleGauge::renderLayers()
{
    const double r = outerRadius();
    base_ = newLayer();
    QPainter base(&base_);
    base.setRenderHint(QPainter::Antialiasing, true);
    base.translate(centre());
    drawBezel(base, r);
    drawFace(base, r);
    base.end();
    scale_ = newLayer();
    QPainter scale(&scale_);
    scale.setRenderHint(QPainter::Antialiasing, true);
    scale.translate(centre());
    drawTicks(scale, r);
    drawNumbers(scale, r);
    drawMultiplier(scale, r);
    scale.end();
    renderHub(r);
    layersValid_ = true;
    dialValid_ = false;
}

// The hub does not turn with the needle, so it is drawn once and copied over each needle.
void NeedleGauge::renderHub(double r)
{
    const double half = r * kHub + std::max(0.8, r * 0.006);
    const QPointF c = centre();
    hubAt_ = QPoint(
        static_cast<int>(std::floor(c.x() - half)), static_cast<int>(std::floor(c.y() - half)));
    const int side = static_cast<int>(std::ceil(2 * half)) + 2;
    const qreal dpr = devicePixelRatioF();
    hub_ = QPixmap(QSize(side, side) * dpr);
    hub_.setDevicePixelRatio(dpr);
    hub_.fill(Qt::transparent);
    QPainter painter(&hub_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(c - QPointF(hubAt_));
    QRadialGradient gradient(QPointF(-r * 0.025, -r * 0.025), r * 0.1);
    gradient.setColorAt(0.0, QColor(130, 134, 140));
    gradient.setColorAt(1.0, QColor(22, 24, 27));
    painter.setPen(QPen(QColor(10, 10, 12), std::max(0.8, r * 0.006)));
    painter.setBrush(gradient);
    painter.drawEllipse(Circle(r * kHub));
}

void NeedleGauge::composeDial()
{
    // Opaque, with the page's colour in the corners: every paint then copies the dial instead
    // of blending it.
    const qreal dpr = devicePixelRatioF();
    dial_ = QPixmap(size() * dpr);
    dial_.setDevicePixelRatio(dpr);
    dial_.fill(palette().color(QPalette::Window));
    QPainter painter(&dial_);
    painter.drawPixmap(0, 0, base_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(centre());
    drawBands(painter, outerRadius());
    painter.resetTransform();
    painter.drawPixmap(0, 0, scale_);
    dialValid_ = true;
}

void NeedleGauge::drawBezel(QPainter& painter, double r) const
{
    QLinearGradient metal(-r, -r, r, r);
    metal.setColorAt(0.0, QColor(236, 238, 241));
    metal.setColorAt(0.5, QColor(150, 155, 162));
    metal.setColorAt(1.0, QColor(62, 66, 72));
    painter.setPen(QPen(QColor(40, 42, 46), std::max(1.0, r * 0.01)));
    painter.setBrush(metal);
    painter.drawEllipse(Circle(r));
    QLinearGradient recess(-r, -r, r, r);
    recess.setColorAt(0.0, QColor(52, 56, 61));
    recess.setColorAt(1.0, QColor(214, 218, 223));
    painter.setPen(Qt::NoPen);
    painter.setBrush(recess);
    painter.drawEllipse(Circle(r * 0.945));
}

void NeedleGauge::drawFace(QPainter& painter, double r) const
{
    QRadialGradient face(QPointF(0, -r * 0.25), r * kFace * 1.2);
    face.setColorAt(0.0, background_.lighter(112));
    face.setColorAt(0.6, background_);
    face.setColorAt(1.0, background_.darker(112));
    painter.setPen(QPen(QColor(30, 32, 36, 160), std::max(1.0, r * 0.012)));
    painter.setBrush(face);
    painter.drawEllipse(Circle(r * kFace));
    // A faint reflection across the upper half of the glass.
    QLinearGradient glass(0, -r * kFace, 0, 0);
    glass.setColorAt(0.0, QColor(255, 255, 255, 70));
    glass.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glass);
    painter.drawEllipse(QRectF(-r * 0.72, -r * 0.86, r * 1.44, r * 0.95));
}

void NeedleGauge::drawBands(QPainter& painter, double r) const
{
    const double width = r * (kScaleOuter - kBandInner);
    const double mid = r * (kScaleOuter + kBandInner) / 2;
    painter.setBrush(Qt::NoBrush);
    for (const Band& band : bands_) {
        const double lo = std::clamp(std::min(band.start, band.end), min_, max_);
        const double hi = std::clamp(std::max(band.start, band.end), min_, max_);
        if (!(hi > lo))
            continue;
        const double from = angleOf(lo);
        painter.setPen(QPen(band.colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawArc(Circle(mid), qRound(from * 16), qRound((angleOf(hi) - from) * 16));
    }
}

void NeedleGauge::drawTicks(QPainter& painter, double r) const
{
    const QColor ink = InkFor(background_);
    painter.setPen(QPen(ink, std::max(1.0, r * 0.012), Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(Circle(r * kScaleOuter), qRound(kStartAngle * 16), qRound(-kSweep * 16));
    if (majorStep_ <= 0.0)
        return;
    const double minor = majorStep_ / minorDivisions_;
    const QPen majorPen(ink, std::max(1.5, r * 0.024), Qt::SolidLine, Qt::FlatCap);
    const QPen minorPen(ink, std::max(1.0, r * 0.011), Qt::SolidLine, Qt::FlatCap);
    const auto first = static_cast<long>(std::ceil(min_ / minor - 1e-6));
    const auto last = static_cast<long>(std::floor(max_ / minor + 1e-6));
    for (long k = first; k <= last; ++k) {
        const bool major = k % minorDivisions_ == 0;
        const double a = angleOf(k * minor) * kPi / 180.0;
        const QPointF dir(std::cos(a), -std::sin(a));
        painter.setPen(major ? majorPen : minorPen);
        painter.drawLine(dir * r * kScaleOuter, dir * r * (major ? kMajorInner : kMinorInner));
    }
}

void NeedleGauge::drawNumbers(QPainter& painter, double r) const
{
    if (majorStep_ <= 0.0)
        return;
    QFont numbers = font();
    numbers.setPixelSize(std::max(7, static_cast<int>(r * 0.13)));
    numbers.setWeight(QFont::DemiBold);
    painter.setFont(numbers);
    painter.setPen(InkFor(background_));
    const auto first = static_cast<long>(std::ceil(min_ / majorStep_ - 1e-6));
    const auto last = static_cast<long>(std::floor(max_ / majorStep_ + 1e-6));
    for (long k = first; k <= last; ++k) {
        const double value = k * majorStep_ / labelDivisor_;
        const QString text = QString::number(k == 0 ? 0.0 : value, 'f', labelDecimals_);
        const double a = angleOf(k * majorStep_) * kPi / 180.0;
        const QPointF at = QPointF(std::cos(a), -std::sin(a)) * r * kNumbers;
        const QRectF box(at.x() - r * 0.3, at.y() - r * 0.1, r * 0.6, r * 0.2);
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

void NeedleGauge::drawMultiplier(QPainter& painter, double r) const
{
    if (labelDivisor_ == 1.0 || majorStep_ <= 0.0)
        return;
    QFont small = font();
    small.setPixelSize(std::max(6, static_cast<int>(r * 0.085)));
    painter.setFont(small);
    painter.setPen(InkFor(background_));
    const QRectF box(-r * 0.3, r * 0.2, r * 0.6, r * 0.14);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("x%1").arg(labelDivisor_, 0, 'f', 0));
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

QRect NeedleGauge::needleRect() const
{
    const QRectF hub(hubAt_, hub_.deviceIndependentSize());
    QPointF low = hub.topLeft();
    QPointF high = hub.bottomRight();
    const QPointF shadow = castsShadow() ? shadowOffset() : QPointF();
    for (const QPointF& at : needleAt({})) {
        for (const QPointF& p : {at, at + shadow}) {
            low = QPointF(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
            high = QPointF(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
        }
    }
    // Anti-aliased edges reach a pixel beyond the shape.
    return QRectF(low, high).adjusted(-2, -2, 2, 2).toAlignedRect();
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
