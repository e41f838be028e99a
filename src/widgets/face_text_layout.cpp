#include "widgets/face_text_layout.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace th {

namespace {

constexpr int kSmallestText = 6; // pixels
constexpr double kEdgeStep = 3.0; // pixels between the points of a box's edge that are checked

double GapOf(const DialSpace& dial)
{
    return std::max(2.0, dial.faceRadius * 0.02);
}

// The gap of the scale at the bottom, where no ticks are drawn.
bool InScaleGap(QPointF fromCentre)
{
    double angle = std::atan2(-fromCentre.y(), fromCentre.x()) * 180.0 / std::numbers::pi;
    if (angle < 0.0)
        angle += 360.0;
    return angle > 225.0 && angle < 315.0;
}

// Inside the face and clear of the ticks: checked along the box's edges.
bool Inside(const QRectF& box, const DialSpace& dial)
{
    const double gap = GapOf(dial);
    const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    for (int edge = 0; edge < 4; ++edge) {
        const QPointF from = corners[edge] - dial.centre;
        const QPointF to = corners[(edge + 1) % 4] - dial.centre;
        const int steps = std::max(1,
            static_cast<int>(
                std::ceil(std::hypot(to.x() - from.x(), to.y() - from.y()) / kEdgeStep)));
        for (int i = 0; i <= steps; ++i) {
            const QPointF at = from + (to - from) * (double(i) / steps);
            const double distance = std::hypot(at.x(), at.y());
            if (distance > dial.faceRadius - gap)
                return false;
            if (distance > dial.scaleInner - gap && !InScaleGap(at))
                return false;
        }
    }
    return true;
}

bool Fits(const QRectF& box, const DialSpace& dial, const std::vector<QRectF>& placed)
{
    const double gap = GapOf(dial);
    const QRectF wide = box.adjusted(-gap, -gap, gap, gap);
    for (const std::vector<QRectF>* list : {&dial.taken, &placed}) {
        for (const QRectF& other : *list) {
            if (wide.intersects(other))
                return false;
        }
    }
    return Inside(box, dial);
}

// The nearest top to the preferred one, between top and bottom, at which a box of this size,
// centred across the dial, fits.
std::optional<QRectF> Find(QSizeF size, double preferred, double top, double bottom,
    const DialSpace& dial, const std::vector<QRectF>& placed)
{
    const double left = dial.centre.x() - size.width() / 2;
    const double lowest = bottom - size.height();
    for (double step = 0.0; preferred - step >= top || preferred + step <= lowest; step += 1.0) {
        for (const double y : {preferred + step, preferred - step}) {
            if (y < top || y > lowest)
                continue;
            const QRectF box(QPointF(left, y), size);
            if (Fits(box, dial, placed))
                return box;
        }
    }
    return std::nullopt;
}

QSizeF SizeOf(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return {0.0, 0.0}; // QSizeF() would be -1 by -1
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

struct Block {
    QRectF box;
    QFont font;
    double firstLine = 0.0; // the height of the block's first text
};

QSizeF StackedSize(const QString& first, const QString& second, const QFont& font)
{
    const QSizeF a = SizeOf(first, font);
    const QSizeF b = SizeOf(second, font);
    return {std::max(a.width(), b.width()), a.height() + b.height()};
}

// The largest font, from the preferred one down to smallest, at which the texts fit one above
// the other.
std::optional<Block> FitBlock(const FaceTextSpec& wanted, const QString& under, double top,
    double bottom, const DialSpace& dial, const std::vector<QRectF>& placed, int smallest)
{
    QFont font = wanted.font;
    const double preferred = dial.centre.y() + wanted.preferredTop * dial.faceRadius;
    for (int px = QFontInfo(wanted.font).pixelSize(); px >= smallest; --px) {
        font.setPixelSize(px);
        const QSizeF size = StackedSize(wanted.widest, under, font);
        if (const auto box = Find(size, preferred, top, bottom, dial, placed))
            return Block{*box, font, SizeOf(wanted.widest, font).height()};
    }
    return std::nullopt;
}

Block PlaceBlock(const FaceTextSpec& wanted, const QString& under, double top, double bottom,
    const DialSpace& dial, const std::vector<QRectF>& placed)
{
    if (auto block = FitBlock(wanted, under, top, bottom, dial, placed, kSmallestText))
        return *block;
    // Nothing fits even at the smallest size: the preferred place, overlaps and all.
    QFont font = wanted.font;
    font.setPixelSize(kSmallestText);
    const QSizeF size = StackedSize(wanted.widest, under, font);
    const double preferred = dial.centre.y() + wanted.preferredTop * dial.faceRadius;
    return {QRectF(QPointF(dial.centre.x() - size.width() / 2, preferred), size), font,
        SizeOf(wanted.widest, font).height()};
}

int PixelsOf(const QFont& font)
{
    return QFontInfo(font).pixelSize();
}

// The value and its second line each in the largest font it can have, the value where it would
// rather be or right under the hub; nothing when either does not fit.
std::optional<std::pair<Block, Block>> PlaceApart(const FaceTextSpec& value, const QString& second,
    const DialSpace& dial, const std::vector<QRectF>& placed)
{
    const double cy = dial.centre.y();
    const double bottom = cy + dial.faceRadius;
    std::optional<std::pair<Block, Block>> best;
    for (const double preferredTop : {value.preferredTop, 0.0}) {
        FaceTextSpec first = value;
        first.preferredTop = preferredTop;
        const auto top = FitBlock(first, {}, cy, bottom, dial, placed, kSmallestText);
        if (!top)
            continue;
        std::vector<QRectF> taken = placed;
        taken.push_back(top->box);
        const FaceTextSpec under{
            second, top->font, (top->box.bottom() - cy) / std::max(1.0, dial.faceRadius)};
        const auto below
            = FitBlock(under, {}, top->box.bottom(), bottom, dial, taken, kSmallestText);
        if (!below)
            continue;
        const int smaller = std::min(PixelsOf(top->font), PixelsOf(below->font));
        if (!best || smaller > std::min(PixelsOf(best->first.font), PixelsOf(best->second.font)))
            best = std::pair{*top, *below};
    }
    return best;
}

} // namespace

FaceTextPlan PlanFaceTexts(const DialSpace& dial, const FaceTextSpec& caption,
    const FaceTextSpec& value, const FaceTextSpec& second)
{
    FaceTextPlan plan;
    const double cy = dial.centre.y();
    std::vector<QRectF> placed;
    if (!caption.widest.isEmpty()) {
        const Block block = PlaceBlock(caption, {}, cy - dial.scaleInner, cy, dial, placed);
        plan.caption = {block.box, block.font};
        placed.push_back(block.box);
    }
    if (second.widest.isEmpty()) {
        const Block block = PlaceBlock(value, {}, cy, cy + dial.faceRadius, dial, placed);
        plan.value = {block.box, block.font};
        return plan;
    }
    // One above the other where that gives the larger text, else each on its own.
    const double bottom = cy + dial.faceRadius;
    const auto stacked = FitBlock(value, second.widest, cy, bottom, dial, placed, kSmallestText);
    const auto apart = PlaceApart(value, second.widest, dial, placed);
    const int apartPixels
        = apart ? std::min(PixelsOf(apart->first.font), PixelsOf(apart->second.font)) : -1;
    if (apart && (!stacked || apartPixels > PixelsOf(stacked->font))) {
        plan.value = {apart->first.box, apart->first.font};
        plan.second = {apart->second.box, apart->second.font};
        return plan;
    }
    const Block block
        = stacked ? *stacked : PlaceBlock(value, second.widest, cy, bottom, dial, placed);
    plan.value
        = {QRectF(block.box.topLeft(), QSizeF(block.box.width(), block.firstLine)), block.font};
    plan.second = {QRectF(block.box.left(), block.box.top() + block.firstLine, block.box.width(),
                       block.box.height() - block.firstLine),
        block.font};
    return plan;
}

} // namespace th
