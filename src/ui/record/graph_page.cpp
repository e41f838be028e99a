/*
 * Lays out the Graph tab: one row per chart, each a StripChart with its NumericLabel read-out, a
 * MarkerPanel to the right, and a bottom row holding the scroll bar and two buttons. Each chart
 * and label is wrapped in an adapter (StripChartView, NumericLabelReadout), and those adapters are
 * what chartViews and readouts hand out. Mouse clicks and cursor drags on a chart are re-emitted
 * with the chart's index. showScroll pushes scroll state in without firing scrolled.
 */
#include "ui/record/graph_page.h"

#include "record/review_scroll.h"
#include "ui/record/marker_panel.h"
#include "widgets/numeric_label.h"
#include "widgets/strip_chart.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace th {

namespace {

// Chart 1 draws in red; the others in colours that stay apart on the dark plot.
const std::array<QColor, kChartCount> kLineColours{
    QColor(255, 40, 40), QColor(80, 200, 255), QColor(120, 230, 90), QColor(255, 200, 40)};

} // namespace

// The charts and their read-outs fill a left column with stretch 1, and the marker panel sits on
// the right at its own fixed width.
GraphPage::GraphPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphPage"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout;
    outer->addLayout(layout, 1);
    markerPanel_ = new MarkerPanel(this);
    outer->addWidget(markerPanel_);
    layout->setSpacing(4);
    for (int c = 0; c < kChartCount; ++c)
        layout->addWidget(buildChartRow(c), 1);
    layout->addWidget(buildScrollRow());
}

QWidget* GraphPage::buildScrollRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The bar starts hidden with a placeholder range until showScroll sets its maximum, position
    // and visibility.
    ScrollBar1_ = new QScrollBar(Qt::Horizontal, row);
    ScrollBar1_->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1_->setRange(0, kHiddenScrollMaximum);
    ScrollBar1_->setSingleStep(kScrollSmallStep);
    ScrollBar1_->setPageStep(kScrollLargeStep);
    ScrollBar1_->hide();
    // Signal to signal: every value change is re-emitted as scrolled, except changes made inside
    // showScroll.
    connect(ScrollBar1_, &QScrollBar::valueChanged, this, &GraphPage::scrolled);
    layout->addWidget(ScrollBar1_, 1);
    // The buttons stay at the right whether or not the scroll bar shows.
    layout->addStretch(0);
    compareButton_ = new QPushButton(tr("Compare runs..."), row);
    compareButton_->setObjectName(QStringLiteral("btnCompareRuns"));
    xyButton_ = new QPushButton(tr("X-Y view..."), row);
    xyButton_->setObjectName(QStringLiteral("btnXyView"));
    layout->addWidget(compareButton_);
    layout->addWidget(xyButton_);
    return row;
}

GraphPage::~GraphPage() = default;

// c is zero-based, but object names count from one: c = 0 gives "RChart1" and "NumLabG1".
QWidget* GraphPage::buildChartRow(int c)
{
    const auto n = static_cast<std::size_t>(c);
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* chart = new StripChart(row);
    chart->setObjectName(QStringLiteral("RChart%1").arg(c + 1));
    chart->setPenColor(kLineColours[n]);
    layout->addWidget(chart, 1);

    auto* side = new QVBoxLayout;
    auto* label = new NumericLabel(row);
    label->setObjectName(QStringLiteral("NumLabG%1").arg(c + 1));
    label->setColumnWidths(70, 64, 0);
    side->addWidget(label);
    // Only the second chart row gets the extra "CS%" read-out under its own label.
    if (c == 1) {
        NumLabG2A_ = new NumericLabel(row);
        NumLabG2A_->setObjectName(QStringLiteral("NumLabG2A"));
        NumLabG2A_->setCaption(QStringLiteral("CS%"));
        NumLabG2A_->setColumnWidths(70, 64, 0);
        side->addWidget(NumLabG2A_);
    }
    side->addStretch(1);
    layout->addLayout(side);

    charts_[n] = chart;
    labels_[n] = label;
    // The adapters hold references to the chart and the label. On destruction the page's members
    // go before the QWidget base deletes its children, so the adapters never outlive their
    // widgets.
    views_[n] = std::make_unique<StripChartView>(*chart);
    readouts_[n] = std::make_unique<NumericLabelReadout>(*label);
    connect(chart, &StripChart::mouseClicked, this,
        [this, c](Qt::MouseButton button, double x, double, QPoint globalPos) {
            emit chartMouse(c, button, x, globalPos);
        });
    connect(
        chart, &StripChart::cursorDragged, this, [this, c](double x) { emit cursorDragged(c, x); });
    return row;
}

// These are plain pointers; the page keeps ownership.
std::array<ChartView*, kChartCount> GraphPage::chartViews()
{
    std::array<ChartView*, kChartCount> views{};
    for (std::size_t c = 0; c < views.size(); ++c)
        views[c] = views_[c].get();
    return views;
}

std::array<ChartReadout*, kChartCount> GraphPage::readouts()
{
    std::array<ChartReadout*, kChartCount> readouts{};
    for (std::size_t c = 0; c < readouts.size(); ++c)
        readouts[c] = readouts_[c].get();
    return readouts;
}

void GraphPage::setMarkSource(const ChartMarkSource& source)
{
    // The same source is given to every chart.
    for (auto& view : views_)
        view->setMarkSource(source);
}

void GraphPage::refreshMarks()
{
    for (auto& view : views_)
        view->refreshMarks();
}

void GraphPage::showSlip(const QString& text)
{
    // NumLabG2A_ is created by the constructor when it builds the second chart row.
    NumLabG2A_->setValueText(text);
}

void GraphPage::showSlipField(bool shown)
{
    NumLabG2A_->setVisible(shown);
}

void GraphPage::showScroll(const ReviewScroll& scroll)
{
    // The blocker stops these setters from emitting valueChanged and therefore scrolled.
    const QSignalBlocker quiet(ScrollBar1_);
    // The maximum is set before the value because QScrollBar clamps a value to its current range.
    // With an old maximum of 100, a new position of 500 would otherwise end up as 100.
    if (ScrollBar1_->maximum() != scroll.Maximum())
        ScrollBar1_->setMaximum(scroll.Maximum());
    if (ScrollBar1_->value() != scroll.Position())
        ScrollBar1_->setValue(scroll.Position());
    // The bar is hidden only when its state disagrees: isHidden true with Visible true calls
    // setHidden(false).
    if (ScrollBar1_->isHidden() == scroll.Visible())
        ScrollBar1_->setHidden(!scroll.Visible());
}

} // namespace th
