// The axes of a strip chart: the plot's place inside the margins, the grid lines and the value
// and time labels, laid out again only when a range, the decimals, the font or the size change.
#include "widgets/strip_chart.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace th {

namespace {

constexpr int kMarginTop = 8;
constexpr int kMarginRight = 12;
constexpr int kLabelGap = 6;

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

} // namespace th
