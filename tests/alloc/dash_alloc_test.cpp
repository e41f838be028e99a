// The per-frame gauge update and the warning sound step allocate nothing.
#include "alloc_counter.h"

#include "dash/dashboard.h"

#include <gtest/gtest.h>

namespace th {
namespace {

// Counts without allocating, so that only the dashboard's own allocations are measured.
class CountingSound final : public WarningSound {
public:
    void startKnockLoop() override { ++starts; }
    void stopKnockLoop() override { ++stops; }
    void playQuickSave() override { }
    int starts = 0;
    int stops = 0;
};

TEST(DashAllocation, GaugeUpdateAllocatesNothing)
{
    Settings settings;
    settings.knockWarningThreshold = 4.0f;
    settings.lv8Gauge = 4;
    settings.debug.spoolcraft = 1;
    CountingSound sound;
    Dashboard dash(settings, sound);
    (void)dash.GaugeSetup();
    DecodedFrame frame;
    const std::size_t before = bench::Allocations();
    for (int i = 0; i < 2000; ++i) {
        const float f = static_cast<float>(i);
        frame.live.engineSpeed = f * 3.7f;
        frame.live.vehicleSpeed = (i % 3 == 0) ? 0.0f : f * 0.07f;
        frame.live.boost = f * 0.013f - 12.0f;
        frame.live.knockRetard = static_cast<float>(i % 9);
        frame.live.injectorPulseWidth = f * 0.011f;
        frame.live.engineCycleTime = 120000.0f / (f * 3.7f + 1.0f);
        frame.live.injectorDuty = f * 1.0e7f; // long texts are cut, never grown
        frame.tune.correction = f * 0.03f - 30.0f;
        settings.o2GaugeSetting = i % 2;
        dash.GaugeUpdate(frame, i % 4 == 0 ? OperatingMode::Review : OperatingMode::Recording);
        dash.Timer500ms();
    }
    EXPECT_EQ(bench::Allocations() - before, 0u);
    EXPECT_GT(sound.starts, 0);
    EXPECT_GT(sound.stops, 0);
}

} // namespace
} // namespace th
