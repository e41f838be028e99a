// The scale numbers of a needle gauge, laid out from their measured sizes, and the space the
// dial leaves for the owner's texts.
#include "widgets/needle_gauge.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace th {

namespace {

constexpr int kSmallestLabel = 7; // pixels
constexpr double kMultiplierAt = 0.27; // outer radii below the centre

double FarthestCorner(const QRectF& box)
{
    double far = 0.0;
    for (const QPointF corner :
        {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        far = std::max(far, std::hypot(corner.x(), corner.y()));
    return far;
}

bool Crowded(const std::vector<QRectF>& boxes, double gap)
{
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i].adjusted(-gap, -gap, gap, gap).intersects(boxes[j]))
                return true;
        }
    }
    return false;
}

} // namespace

// Each number as near the ticks as its box allows: the box's extent towards the rim decides
// how far in its centre sits.
std::vector<NeedleGauge::ScaleLabel> NeedleGauge::placeLabels(const QFont& font, int stride) const
{
    const QFontMetricsF metrics(font);
    const double r = outerRadius();
    const double limit = r * kTickInner - std::max(1.0, r * 0.02);
    const auto first = static_cast<long>(std::ceil(min_ / majorStep_ - 1e-6));
    const auto last = static_cast<long>(std::floor(max_ / majorStep_ + 1e-6));
    std::vector<ScaleLabel> labels;
    for (long k = first; k <= last; k += stride) {
        const double value = k * majorStep_ / labelDivisor_;
        const QString text = QString::number(k == 0 ? 0.0 : value, 'f', labelDecimals_);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        const double a = angleOf(k * majorStep_) * std::numbers::pi / 180.0;
        const QPointF dir(std::cos(a), -std::sin(a));
        double along
            = limit - (std::abs(dir.x()) * size.width() + std::abs(dir.y()) * size.height()) / 2;
        QRectF box;
        for (int pass = 0; pass < 3; ++pass) {
            box = QRectF(dir * along - QPointF(size.width(), size.height()) / 2, size);
            const double over = FarthestCorner(box) - limit;
            if (over <= 0.0)
                break;
            along -= over;
        }
        labels.push_back({text, box});
    }
    return labels;
}

// Run only when the range, the size or the font changed: never while the needle moves.
void NeedleGauge::layOutLabels() const
{
    // The owner may ask before the gauge has seen its own resize or font change.
    if (labelsValid_ && labelsSize_ == size() && labelsBaseFont_ == font())
        return;
    labelsValid_ = true;
    labelsSize_ = size();
    labelsBaseFont_ = font();
    labels_.clear();
    multiplierBox_ = {};
    if (majorStep_ <= 0.0)
        return;
    const double r = outerRadius();
    QFont numbers = font();
    numbers.setWeight(QFont::DemiBold);
    const double gap = std::max(1.0, r * 0.015);
    const auto boxesOf = [](const std::vector<ScaleLabel>& labels) {
        std::vector<QRectF> boxes;
        for (const ScaleLabel& label : labels)
            boxes.push_back(label.box);
        return boxes;
    };
    // Smaller until neighbours stand apart; at the smallest size, every second number, then
    // every third.
    constexpr int kLastStride = 3;
    for (int stride = 1; stride <= kLastStride && labels_.empty(); ++stride) {
        for (int px = std::max(kSmallestLabel, static_cast<int>(r * 0.13)); px >= kSmallestLabel;
             --px) {
            numbers.setPixelSize(px);
            std::vector<ScaleLabel> labels = placeLabels(numbers, stride);
            if (!Crowded(boxesOf(labels), gap) || (stride == kLastStride && px == kSmallestLabel)) {
                labels_ = std::move(labels);
                labelFont_ = numbers;
                break;
            }
        }
    }
    if (labelDivisor_ != 1.0) {
        multiplierFont_ = font();
        multiplierFont_.setPixelSize(std::max(kSmallestLabel - 1, static_cast<int>(r * 0.085)));
        const QFontMetricsF metrics(multiplierFont_);
        const QString text = QStringLiteral("x%1").arg(labelDivisor_, 0, 'f', 0);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        multiplierBox_
            = QRectF(QPointF(-size.width() / 2, r * kMultiplierAt - size.height() / 2), size);
    }
}

QRectF NeedleGauge::hubBox() const
{
    const double half = outerRadius() * kHubShare + std::max(0.8, outerRadius() * 0.006);
    return {-half, -half, 2 * half, 2 * half};
}

DialSpace NeedleGauge::dialSpace() const
{
    layOutLabels();
    DialSpace space;
    space.centre = centre();
    space.faceRadius = faceRadius();
    space.scaleInner = outerRadius() * kTickInner;
    for (const ScaleLabel& label : labels_)
        space.taken.push_back(label.box.translated(space.centre));
    if (!multiplierBox_.isEmpty())
        space.taken.push_back(multiplierBox_.translated(space.centre));
    space.taken.push_back(hubBox().translated(space.centre));
    return space;
}

} // namespace th
