// The X-Y view with a whole log of 100000 records on it: one redraw of the plot (the points
// projected by the core and drawn into the widget's image, with the axes and colour bar), and,
// apart, the core's building of the points from the records.
#include "frame/channel_catalogue.h"
#include "frame/converter.h"
#include "record/frame_store.h"
#include "record/xy_plot.h"
#include "settings/settings.h"
#include "ui/record/xy_plot_widget.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <memory>

namespace th {
namespace {

void PutWord(std::span<std::uint8_t, kRecordSize> r, std::size_t at, std::uint32_t value)
{
    r[at] = static_cast<std::uint8_t>(value >> 8);
    r[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// A full store of records spread over the load and pressure scales, each with a wideband
// reading near its target: every point lands inside the plot.
struct XyBenchRun {
    Settings settings;
    ChannelCatalogue catalogue;
    Converter converter{settings};
    FrameStore store;
    XyPlot plot{catalogue, converter, store, settings};

    XyBenchRun()
    {
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (std::uint32_t i = 0; i < kStoreRecords; ++i) {
            auto r = store.Record(i);
            PutWord(r, 5, (i * 55) >> 16);
            PutWord(r, 7, (i * 55) & 0xFFFF);
            r[38] = static_cast<std::uint8_t>(next() % 256); // load
            PutWord(r, 12, 4000 + next() % 56000); // about 20 to 300 kPa
            PutWord(r, 10, 17000 + next() % 12000); // wideband, about 11 to 14 AFR
            r[53] = 0;
            r[97] = 128; // target 12.8
        }
        store.SetRecordCount(kStoreRecords);
        plot.SetAxes({7, channel::kManifoldPressure, kAfrErrorChannel});
        plot.SetInterval(XyInterval::WholeRun);
    }
};

void BM_XyViewRedraw(benchmark::State& state)
{
    auto run = std::make_unique<XyBenchRun>();
    run->plot.SetActive(true);
    XyPlotWidget widget(run->plot);
    widget.resize(800, 600);
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    const QRect plot = widget.plotRect();
    std::vector<XyPixel> drawn;
    run->plot.Project(plot.width(), plot.height(), drawn);
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = static_cast<double>(run->plot.Points().size());
    state.counters["drawn"] = static_cast<double>(drawn.size());
}
BENCHMARK(BM_XyViewRedraw)->Unit(benchmark::kMillisecond);

// Building the points again: on a change of channels, or of the run.
void BM_XyViewBuild(benchmark::State& state)
{
    auto run = std::make_unique<XyBenchRun>();
    run->plot.SetActive(true);
    for (auto _ : state) {
        run->plot.Rebuild();
        benchmark::DoNotOptimize(run->plot.Points().data());
    }
    state.counters["points"] = static_cast<double>(run->plot.Points().size());
}
BENCHMARK(BM_XyViewBuild)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace th
