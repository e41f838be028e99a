#pragma once

#include "record/chart_channel_menu.h"

#include <cstdint>

namespace th {

class ChartModel;
class FrameStore;
class Session;
struct Settings;

// The four charts' mouse, scroll bar and channel menu: each goes to the chart model, and a frame
// a cursor picks is shown through the session. Keeps Session to the order of the tick.
class ChartController {
public:
    ChartController(
        Session& session, ChartModel& charts, const Settings& settings, const FrameStore& store);

    // The mouse in chart k (0-3), x in chart units.
    void ChartLeftClick(int chart, double x);
    void ChartCursorDragged(int chart, double x);
    // A record picked beside the charts (the X-Y view) becomes the reviewed frame.
    void ReviewRecordPicked(std::uint32_t record);
    // The review scroll bar moved.
    void ChartScrolled(int position);
    // The channel menu as it opens on chart k; a chosen item's tag goes to ChartMenuClick.
    [[nodiscard]] ChannelMenu ChartMenu(int chart);
    void ChartMenuClick(int tag);

private:
    Session& session_;
    ChartModel& charts_;
    const Settings& settings_;
    const FrameStore& store_;
};

} // namespace th
