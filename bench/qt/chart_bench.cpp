// Cost of the live displays: one redraw of the graph page (four strip charts of 400 points)
// and of the gauge page (eleven needle gauges), each rendered offscreen into an image.
// Optionally the same four charts drawn with Qt Charts, for comparison.
#include "widgets/needle_gauge.h"
#include "widgets/strip_chart.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#ifdef TALLYHAWK_BENCH_QT_CHARTS
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#endif

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace th {
namespace {

constexpr int kCharts = 4;
constexpr int kPoints = 400;
constexpr int kGauges = 11;

// A ring of made-up history, one value per frame, long enough to scroll through.
std::vector<float> History(int chart)
{
    std::vector<float> values(4096);
    for (size_t i = 0; i < values.size(); ++i) {
        const double t = static_cast<double>(i);
        values[i]
            = static_cast<float>(50 + 35 * std::sin(t * 0.03 + chart) + 8 * std::sin(t * 0.41));
    }
    return values;
}

void SetUpChart(StripChart& chart, int index)
{
    chart.resize(800, 150);
    chart.setXRange(0, kPoints);
    chart.setYRange(0, 100);
    chart.setGridSpacing(25);
    chart.setAxisDecimals(1);
    chart.setCaption(QStringLiteral("Channel %1").arg(index + 1));
    chart.setPenColor(index == 0 ? QColor(255, 0, 0) : QColor(64, 196, 255));
}

// One live redraw: every chart gets the next 400-frame window and is painted.
void BM_GraphPageRedraw(benchmark::State& state)
{
    std::array<std::unique_ptr<StripChart>, kCharts> charts;
    std::array<std::vector<float>, kCharts> history;
    QImage image(800, 150, QImage::Format_ARGB32_Premultiplied);
    for (int c = 0; c < kCharts; ++c) {
        charts[c] = std::make_unique<StripChart>();
        SetUpChart(*charts[c], c);
        history[c] = History(c);
    }
    size_t frame = 0;
    for (auto _ : state) {
        frame = (frame + 1) % (history[0].size() - kPoints);
        for (int c = 0; c < kCharts; ++c) {
            charts[c]->setLine(history[c].data() + frame, kPoints, 0);
            charts[c]->render(&image);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kCharts);
}
BENCHMARK(BM_GraphPageRedraw)->Unit(benchmark::kMicrosecond);

std::array<std::unique_ptr<NeedleGauge>, kGauges> GaugePage()
{
    std::array<std::unique_ptr<NeedleGauge>, kGauges> gauges;
    for (int g = 0; g < kGauges; ++g) {
        gauges[g] = std::make_unique<NeedleGauge>();
        gauges[g]->resize(200, 200);
        gauges[g]->setRange(0, 8000);
        gauges[g]->setBands({{5500, 6000, QColor(255, 128, 0)}, {6000, 8000, Qt::red}});
        // What the gauge page writes on every face: a value text and a caption.
        gauges[g]->setFaceCallback(
            [](QPainter& painter, QPointF centre, double radius, const QRegion&) {
                painter.drawText(
                    QPointF(centre.x() - 20, centre.y() + 0.7 * radius), QStringLiteral("3250"));
                painter.drawText(
                    QPointF(centre.x() - 13, centre.y() - 0.32 * radius), QStringLiteral("RPM"));
            });
    }
    return gauges;
}

// state.range(0): 0 only the needles move (the usual frame); 1 every gauge's band moves too
// (as the injector gauge's does with engine speed); 2 every background changes, so every
// dial is drawn again (the worst case).
void BM_GaugePageRedraw(benchmark::State& state)
{
    auto gauges = GaugePage();
    const bool moveBands = state.range(0) == 1;
    const bool redrawDials = state.range(0) == 2;
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (auto& gauge : gauges) {
            gauge->setValue(frame % 8000);
            if (moveBands)
                gauge->setBands({{5000.0 + frame % 2000, 8000, Qt::red}});
            if (redrawDials)
                gauge->setBackgroundColor(frame % 2 ? QColor(240, 240, 240) : QColor(255, 0, 0));
            image.fill(Qt::transparent);
            gauge->render(&image);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kGauges);
}
BENCHMARK(BM_GaugePageRedraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

#ifdef TALLYHAWK_BENCH_QT_CHARTS
// The same live redraw with Qt Charts: a chart view per strip, its series replaced every frame.
void BM_GraphPageRedrawQtCharts(benchmark::State& state)
{
    std::array<std::unique_ptr<QChartView>, kCharts> views;
    std::array<QLineSeries*, kCharts> series{};
    std::array<std::vector<float>, kCharts> history;
    QList<QPointF> points(kPoints);
    QImage image(800, 150, QImage::Format_ARGB32_Premultiplied);
    for (int c = 0; c < kCharts; ++c) {
        auto* chart = new QChart;
        series[c] = new QLineSeries;
        chart->addSeries(series[c]);
        chart->createDefaultAxes();
        chart->axes(Qt::Horizontal).first()->setRange(0, kPoints);
        chart->axes(Qt::Vertical).first()->setRange(0, 100);
        chart->legend()->hide();
        chart->setTitle(QStringLiteral("Channel %1").arg(c + 1));
        views[c] = std::make_unique<QChartView>(chart);
        views[c]->resize(800, 150);
        history[c] = History(c);
    }
    size_t frame = 0;
    for (auto _ : state) {
        frame = (frame + 1) % (history[0].size() - kPoints);
        for (int c = 0; c < kCharts; ++c) {
            for (int i = 0; i < kPoints; ++i)
                points[i] = QPointF(i, history[c][frame + static_cast<size_t>(i)]);
            series[c]->replace(points);
            views[c]->QWidget::render(&image);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kCharts);
}
BENCHMARK(BM_GraphPageRedrawQtCharts)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
} // namespace th
