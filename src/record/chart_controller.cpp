#include "record/chart_controller.h"

#include "record/chart_channels.h"
#include "record/chart_model.h"
#include "record/session.h"
#include "settings/settings_apply.h"

namespace th {

ChartController::ChartController(Session& session, ChartModel& charts, const Settings& settings)
    : session_(session)
    , charts_(charts)
    , settings_(settings)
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
