/*
 * Adapters that let the chart model draw on the widget kit. StripChartView forwards each ChartView
 * call to a StripChart. After the x range or the line changes, it also asks its mark source for
 * the event markers in the present range and passes them to the chart with QString labels.
 * NumericLabelReadout formats values into a NumericLabel with a set number of decimals.
 */
#include "ui/record/chart_adapters.h"

#include "base/number_format.h"
#include "ui/app/qt_text.h"
#include "widgets/numeric_label.h"
#include "widgets/strip_chart.h"

namespace th {

void StripChartView::setXRange(double lo, double hi)
{
    chart_.setXRange(lo, hi);
    // The x range moved, so the markers are fetched again for the new window.
    refreshMarks();
}

void StripChartView::setYRange(double bottom, double top)
{
    chart_.setYRange(bottom, top);
}

void StripChartView::setLine(const float* values, int n, double x0)
{
    chart_.setLine(values, n, x0);
    // The live charts scroll with every redraw, and their markers with them.
    refreshMarks();
}

void StripChartView::clearLine()
{
    chart_.clearLine();
}

void StripChartView::setGhostLine(const float* values, int n, double x0)
{
    chart_.setGhostLine(values, n, x0);
}

void StripChartView::clearGhostLine()
{
    chart_.clearGhostLine();
}

void StripChartView::setCompareCursors(std::optional<double> a, std::optional<double> b)
{
    chart_.setCompareCursors(a, b);
}

void StripChartView::setCaption(std::string_view caption)
{
    const QString text = ToQString(caption);
    // Compared first, so an unchanged caption is not set again on every redraw.
    if (chart_.caption() != text)
        chart_.setCaption(text);
}

void StripChartView::setGridSpacing(double spacing)
{
    chart_.setGridSpacing(spacing);
}

void StripChartView::setAxisDecimals(int decimals)
{
    chart_.setAxisDecimals(decimals);
}

void StripChartView::setCursorVisible(bool visible)
{
    chart_.setCursorVisible(visible);
}

void StripChartView::setCursorX(double x)
{
    chart_.setCursorX(x);
}

void StripChartView::setMouseEnabled(bool enabled)
{
    chart_.setMouseEnabled(enabled);
}

// Every change to the chart has already asked for a repaint of what it touched; repainting
// the whole chart here would send four whole charts to the display 18 times a second.
void StripChartView::repaint()
{
}

void StripChartView::refreshMarks()
{
    // With no source set, the chart keeps whatever marks it already has.
    if (!markSource_)
        return;
    // The source writes into marks_, a member, so its storage lives on from one refresh to the
    // next.
    markSource_(chart_.xLow(), chart_.xHigh(), marks_);
    std::vector<StripChart::Mark> shown;
    shown.reserve(marks_.size());
    for (const ChartMark& mark : marks_)
        shown.push_back({mark.x, QString::fromStdString(mark.label)});
    // The converted list is moved into the chart.
    chart_.setMarks(std::move(shown));
}

void NumericLabelReadout::setLabel(std::string_view label)
{
    const QString text = ToQString(label);
    // As with the chart caption, an unchanged text is not set again.
    if (label_.caption() != text)
        label_.setCaption(text);
}

void NumericLabelReadout::setValue(float value)
{
    // FormatFixed fills digits_ and returns the number of characters used. Only those n characters
    // go into the text, so no terminator is needed.
    const std::size_t n = FormatFixed(value, decimals_, digits_);
    label_.setValueText(QString::fromLatin1(digits_.data(), static_cast<qsizetype>(n)));
}

} // namespace th
