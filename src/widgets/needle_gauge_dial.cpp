// The still part of a needle gauge, drawn into cached pixmaps at the screen's pixel density:
// bezel and face, ticks and numbers, the bands between them, and the hub.
#include "widgets/needle_gauge.h"

#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace th {

namespace {

// Radii as shares of the outer radius: the scale arc at 0.84, minor ticks reaching in to 0.78, and
// coloured bands filling the ring from 0.73 out to the scale arc.
constexpr double kScaleOuter = 0.84;
constexpr double kMajorInner = NeedleGauge::kTickInner;
constexpr double kMinorInner = 0.78;
constexpr double kBandInner = 0.73;
constexpr double kHub = NeedleGauge::kHubShare;

// A major step's mantissa and how many minor intervals split it; 2.5 with 5 divisions gives minor
// ticks every 0.5 of the power of ten.
struct StepChoice {
    double mantissa;
    int minorDivisions;
};
constexpr std::array<StepChoice, 5> kSteps{{{1, 5}, {2, 4}, {2.5, 5}, {4, 4}, {5, 5}}};

bool IsMultiple(double value, double step)
{
    // The quotient is compared with a tolerance so floating error such as 0.3 / 0.1 =
    // 2.9999999999999996 still counts as a multiple.
    const double q = value / step;
    return std::abs(q - std::round(q)) < 1e-6;
}

int DecimalsFor(double step)
{
    // Finds the smallest power d for which step times 10^d is whole: 0.25 gives 25 at d = 2, so
    // two decimals; the tolerance grows with the scaled value, and six is the cap.
    for (int d = 0; d < 6; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return d;
    }
    return 6;
}

QRectF Circle(double r)
{
    // The square around a circle of radius r centred on the origin; every painter here is first
    // translated to the gauge's centre.
    return {-r, -r, 2 * r, 2 * r};
}

// A band as QPainter::drawArc takes it, in 1/16 degree: two bands with the same arc and colour
// draw the same pixels.
struct Arc {
    int start = 0;
    int span = 0;
    QColor colour;
    // The span may be negative, so low and high order the two ends whichever way the arc runs.
    [[nodiscard]] int low() const { return std::min(start, start + span); }
    [[nodiscard]] int high() const { return std::max(start, start + span); }
    // Compares start, span and colour; bandChange skips bands whose arc compares equal.
    friend bool operator==(const Arc&, const Arc&) = default;
};

// Nothing for a band that lies wholly off the scale.
std::optional<Arc> ArcOf(const NeedleGauge& gauge, const NeedleGauge::Band& band)
{
    // Ends may come in either order and are clamped to the range: on 0 to 100, a band from 90 to
    // 120 becomes 90 to 100, while 120 to 150 clamps to 100 and 100 and so gives nothing.
    const double lo = std::clamp(std::min(band.start, band.end), gauge.minimum(), gauge.maximum());
    const double hi = std::clamp(std::max(band.start, band.end), gauge.minimum(), gauge.maximum());
    if (!(hi > lo))
        return std::nullopt;
    const double from = gauge.angleOf(lo);
    // Degrees are scaled by 16 and rounded to match drawArc's units; the span is the angle
    // difference, so its sign follows angleOf.
    return Arc{qRound(from * 16), qRound((gauge.angleOf(hi) - from) * 16), band.colour};
}

} // namespace

// Major ticks at 1, 2, 2.5, 4 or 5 times a power of ten, 4 to 10 intervals over the range;
// spacings that land on both ends win, then those nearest 7 intervals.
void NeedleGauge::chooseTicks()
{
    const double span = max_ - min_;
    // Zero step and divisions mean no ticks, which drawTicks and the label layout both check.
    majorStep_ = 0.0;
    minorDivisions_ = 0;
    if (!(span > 0.0) || !std::isfinite(span))
        return;
    double bestScore = 1e300;
    // Tries exponents from two below the range's decade up to it: a span of 100 has decade 2, so
    // steps from 0.01 to 500 are tried.
    const int decade = static_cast<int>(std::floor(std::log10(span)));
    for (int e = decade - 2; e <= decade; ++e) {
        for (const StepChoice& choice : kSteps) {
            const double step = choice.mantissa * std::pow(10.0, e);
            const double intervals = span / step;
            // Fewer than 3 or more than 10 intervals are skipped; between 3 and 4 the candidate
            // carries a penalty of 50.
            if (intervals < 3.0 || intervals > 10.0 + 1e-9)
                continue;
            const bool exact = IsMultiple(min_, step) && IsMultiple(max_, step);
            // On 0 to 100: step 10 (10 intervals) scores 3, 20 (5) scores 2, 25 (4) scores 3, so
            // 20 wins with 4 minor divisions of 5. A spacing that misses either end costs 100,
            // more than the 3-interval penalty.
            const double score = (exact ? 0.0 : 100.0) + std::abs(intervals - 7.0)
                + (intervals < 4.0 ? 50.0 : 0.0);
            // Strictly lower only, so on a tie the first candidate tried keeps its place.
            if (score < bestScore) {
                bestScore = score;
                majorStep_ = step;
                minorDivisions_ = choice.minorDivisions;
            }
        }
    }
    // Once either end reaches 1000 in size, labels are shown in thousands and drawMultiplier adds
    // the factor.
    labelDivisor_ = std::max(std::abs(min_), std::abs(max_)) >= 1000.0 ? 1000.0 : 1.0;
    // Decimals of the step in label units: a step of 250 shown in thousands is 0.25, so two
    // decimals.
    labelDecimals_ = majorStep_ > 0.0 ? DecimalsFor(majorStep_ / labelDivisor_) : 0;
}

// Bands are kept out of both layers; composeDial draws them between base_ and scale_.
void NeedleGauge::renderLayers()
{
    const double r = outerRadius();
    const qreal dpr = devicePixelRatioF();
    // Each layer is a transparent pixmap at device pixels, with the painter moved to the centre so
    // all drawing is centre-relative.
    const auto layer = [&](const auto& draw) {
        QPixmap pixmap(size() * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(centre());
        draw(painter);
        return pixmap;
    };
    base_ = layer([&](QPainter& painter) {
        drawBezel(painter, r);
        drawFace(painter, r);
    });
    scale_ = layer([&](QPainter& painter) {
        drawTicks(painter, r);
        drawNumbers(painter);
        drawMultiplier(painter);
    });
    renderHub(r);
    layersValid_ = true;
    // Fresh layers mean the whole dial must be composed again.
    dialValid_ = false;
}

// The hub does not turn with the needle, so it is drawn once and copied over each needle.
void NeedleGauge::renderHub(double r)
{
    // The hub radius plus its pen width, so the outline fits inside the copied square.
    const double half = r * kHub + std::max(0.8, r * 0.006);
    const QPointF c = centre();
    // The corner is floored to whole pixels so hub_ can be copied at integer coordinates.
    hubAt_ = QPoint(
        static_cast<int>(std::floor(c.x() - half)), static_cast<int>(std::floor(c.y() - half)));
    // Ceiling plus two pixels covers the rounding at both edges.
    const int side = static_cast<int>(std::ceil(2 * half)) + 2;
    const qreal dpr = devicePixelRatioF();
    hub_ = QPixmap(QSize(side, side) * dpr);
    hub_.setDevicePixelRatio(dpr);
    hub_.fill(Qt::transparent);
    QPainter painter(&hub_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Puts the widget's centre at the same place in hub_, so copying hub_ at hubAt_ lines it up
    // with the dial.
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
    QRegion area = dialStale_;
    // A dial not yet valid gets a new pixmap sized to the widget and is redrawn over its whole
    // rectangle, not just the stale region.
    if (!dialValid_) {
        const qreal dpr = devicePixelRatioF();
        dial_ = QPixmap(size() * dpr);
        dial_.setDevicePixelRatio(dpr);
        area = rect();
    }
    QPainter painter(&dial_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A rectangle at a time, as in paintEvent.
    for (const QRect& piece : area) {
        painter.setClipRect(piece);
        // The window colour fills the corners outside the bezel, keeping the dial opaque.
        painter.fillRect(piece, palette().color(QPalette::Window));
        painter.drawPixmap(0, 0, base_);
        // The translation is reset after the bands; left in place, it would add up over each
        // further rectangle and shift the bands.
        painter.translate(centre());
        drawBands(painter, outerRadius());
        painter.resetTransform();
        // The scale goes over the bands so ticks and numbers stay on top.
        painter.drawPixmap(0, 0, scale_);
    }
    dialValid_ = true;
    dialStale_ = QRegion();
}

void NeedleGauge::setBands(std::vector<Band> bands)
{
    // An equal list changes no pixels.
    if (bands == bands_)
        return;
    // Computed before the swap, since it needs both the old and the new bands.
    const QRegion change = bandChange(bands_, bands);
    bands_ = std::move(bands);
    if (!change.isEmpty())
        invalidateDial(change);
}

QRegion NeedleGauge::bandChange(const std::vector<Band>& from, const std::vector<Band>& to) const
{
    QRegion change;
    // Bands are paired by index; a band present on one side only is paired with nothing.
    for (std::size_t i = 0; i < std::max(from.size(), to.size()); ++i) {
        const std::optional<Arc> was = i < from.size() ? ArcOf(*this, from[i]) : std::nullopt;
        const std::optional<Arc> now = i < to.size() ? ArcOf(*this, to[i]) : std::nullopt;
        if (was == now)
            continue;
        // Flat caps put a band's ends exactly at its angles, so a move from 0 to 1600 to 0 to 2400
        // redraws only the span 1600 to 2400; the unmoved low end gives an empty region.
        if (was && now && was->colour == now->colour) {
            // The same colour moved: only its ends' moves are drawn differently.
            change += ringRegion(was->low(), now->low());
            change += ringRegion(was->high(), now->high());
            continue;
        }
        // Otherwise both the old and the new spans are redrawn in full.
        for (const std::optional<Arc>& arc : {was, now}) {
            if (arc)
                change += ringRegion(arc->low(), arc->high());
        }
    }
    return change;
}

QRegion NeedleGauge::ringRegion(int from, int to) const
{
    if (from == to)
        return {};
    const double r = outerRadius();
    const double inner = r * kBandInner;
    const double outer = r * kScaleOuter;
    // From 1/16 degree to radians: 1440 is 90 degrees, or pi/2.
    const double low = std::min(from, to) / 16.0 * std::numbers::pi / 180.0;
    const double high = std::max(from, to) / 16.0 * std::numbers::pi / 180.0;
    // Splits the span into pieces of at most kPiece along the outer edge, so each piece's box hugs
    // the ring.
    const int pieces = std::max(1, static_cast<int>(std::ceil((high - low) * outer / kPiece)));
    const double step = (high - low) / pieces;
    // The arc of a piece bows out past the straight line between its ends by this much; the
    // rest covers anti-aliased edges.
    const double margin = outer * (1.0 - std::cos(step / 2)) + 2.0;
    QRegion region;
    for (int i = 0; i < pieces; ++i) {
        QPolygonF corners;
        for (const double angle : {low + step * i, low + step * (i + 1)}) {
            for (const double radius : {inner, outer})
                corners << centre() + QPointF(std::cos(angle), -std::sin(angle)) * radius;
        }
        // Aligned rectangles round outward, so no covered pixel is lost.
        region += corners.boundingRect().adjusted(-margin, -margin, margin, margin).toAlignedRect();
    }
    return region;
}

void NeedleGauge::drawBezel(QPainter& painter, double r) const
{
    QLinearGradient metal(-r, -r, r, r);
    metal.setColorAt(0.0, QColor(236, 238, 241));
    metal.setColorAt(0.5, QColor(150, 155, 162));
    metal.setColorAt(1.0, QColor(62, 66, 72));
    painter.setPen(QPen(QColor(40, 42, 46), std::max(1.0, r * 0.01)));
    painter.setBrush(metal);
    // The metal ring; the recess and then the face are drawn inside it, each smaller than the
    // last.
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
    // The gradient centre sits above the middle, so the face looks lit from above.
    QRadialGradient face(QPointF(0, -r * 0.25), r * kFaceShare * 1.2);
    face.setColorAt(0.0, background_.lighter(112));
    face.setColorAt(0.6, background_);
    face.setColorAt(1.0, background_.darker(112));
    painter.setPen(QPen(QColor(30, 32, 36, 160), std::max(1.0, r * 0.012)));
    painter.setBrush(face);
    painter.drawEllipse(Circle(r * kFaceShare));
    // A faint reflection across the upper half of the glass.
    QLinearGradient glass(0, -r * kFaceShare, 0, 0);
    glass.setColorAt(0.0, QColor(255, 255, 255, 70));
    glass.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glass);
    painter.drawEllipse(QRectF(-r * 0.72, -r * 0.86, r * 1.44, r * 0.95));
}

void NeedleGauge::drawBands(QPainter& painter, double r) const
{
    // A pen as wide as the band ring, drawn along its middle circle, fills the ring from
    // kBandInner out to kScaleOuter.
    const double width = r * (kScaleOuter - kBandInner);
    const double mid = r * (kScaleOuter + kBandInner) / 2;
    painter.setBrush(Qt::NoBrush);
    for (const Band& band : bands_) {
        if (const std::optional<Arc> arc = ArcOf(*this, band)) {
            painter.setPen(QPen(arc->colour, width, Qt::SolidLine, Qt::FlatCap));
            painter.drawArc(Circle(mid), arc->start, arc->span);
        }
    }
}

void NeedleGauge::drawTicks(QPainter& painter, double r) const
{
    painter.setPen(QPen(ink_, std::max(1.0, r * 0.012), Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // The scale arc is drawn even when no tick step was found.
    painter.drawArc(Circle(r * kScaleOuter), qRound(kStartAngle * 16), qRound(-kSweep * 16));
    if (majorStep_ <= 0.0)
        return;
    const double minor = majorStep_ / minorDivisions_;
    const QPen majorPen(ink_, std::max(1.5, r * 0.024), Qt::SolidLine, Qt::FlatCap);
    const QPen minorPen(ink_, std::max(1.0, r * 0.011), Qt::SolidLine, Qt::FlatCap);
    // Minor tick indices, with a tolerance at the ends: on 0 to 100 with minor 5, k runs from 0 to
    // 20.
    const auto first = static_cast<long>(std::ceil(min_ / minor - 1e-6));
    const auto last = static_cast<long>(std::floor(max_ / minor + 1e-6));
    for (long k = first; k <= last; ++k) {
        // Every minorDivisions-th index falls on a multiple of the major step: with 4 divisions, k
        // = 0, 4, 8 give 0, 20, 40.
        const bool major = k % minorDivisions_ == 0;
        const double a = angleOf(k * minor) * std::numbers::pi / 180.0;
        const QPointF dir(std::cos(a), -std::sin(a));
        painter.setPen(major ? majorPen : minorPen);
        painter.drawLine(dir * r * kScaleOuter, dir * r * (major ? kMajorInner : kMinorInner));
    }
}

void NeedleGauge::drawNumbers(QPainter& painter) const
{
    // Labels are laid out again only after the size or font has changed.
    layOutLabels();
    painter.setFont(labelFont_);
    painter.setPen(ink_);
    for (const ScaleLabel& label : labels_)
        painter.drawText(label.box, Qt::AlignCenter, label.text);
}

void NeedleGauge::drawMultiplier(QPainter& painter) const
{
    layOutLabels();
    // The box stays empty unless labels are shown in thousands.
    if (multiplierBox_.isEmpty())
        return;
    painter.setFont(multiplierFont_);
    painter.setPen(ink_);
    painter.drawText(
        multiplierBox_, Qt::AlignCenter, QStringLiteral("x%1").arg(labelDivisor_, 0, 'f', 0));
}

} // namespace th
