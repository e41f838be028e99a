/*
 * Turns chart mouse, scroll bar, record-pick and channel menu events into ChartModel calls,
 * passing the session's current mode. Any frame index the model returns goes to
 * Session::ShowCursorFrame. Scroll moves and record picks also ask the session to show the scroll
 * position.
 */
#include "record/chart_controller.h"

#include "record/chart_channels.h"
#include "record/chart_model.h"
#include "record/frame_store.h"
#include "record/session.h"
#include "settings/settings_apply.h"

namespace th {

ChartController::ChartController(
    Session& session, ChartModel& charts, const Settings& settings, const FrameStore& store)
    : session_(session)
    , charts_(charts)
    , settings_(settings)
    , store_(store)
{
}

void ChartController::ChartLeftClick(int chart, double x)
{
    session_.ShowCursorFrame(charts_.MouseLeft(chart, x, session_.mode()));
}

void ChartController::ChartCursorDragged(int chart, double x)
{
    session_.ShowCursorFrame(charts_.CursorDrag(chart, x, session_.mode()));
}

void ChartController::ReviewRecordPicked(std::uint32_t record)
{
    // The store's record count lets the model refuse a record past the end. A pick can also scroll
    // the review window, which is why ShowScroll follows.
    session_.ShowCursorFrame(charts_.CursorToRecord(record, session_.mode(), store_.RecordCount()));
    session_.ShowScroll();
}

void ChartController::ChartScrolled(int position)
{
    charts_.Scroll1Change(position, session_.mode());
    session_.ShowScroll();
}

ChannelMenu ChartController::ChartMenu(int chart)
{
    return charts_.OpenChannelMenu(chart, CorrectionAvailable(settings_));
}

void ChartController::ChartMenuClick(int tag)
{
    charts_.ChartMenuClick(tag);
}

} // namespace th
