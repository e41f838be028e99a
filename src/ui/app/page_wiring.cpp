/*
 * Connects the Qt signals of the graph page, gauge page, trigger group and marker panel to the
 * chart controller, dashboard, settings commands and core through lambdas. Each connection uses
 * the page as its context object, so it is dropped when the page is destroyed. The lambdas hold
 * references to the model, controller, dashboard, decoder, session and core, so those must outlive
 * the page. Gauge handlers redraw the red-line label, and moves also redraw the faces, right after
 * the dashboard has handled the mouse.
 */
#include "ui/app/page_wiring.h"

#include "app/console_core.h"
#include "command/settings_commands.h"
#include "dash/dashboard.h"
#include "frame/frame_decoder.h"
#include "record/chart_controller.h"
#include "record/chart_model.h"
#include "record/session.h"
#include "ui/app/qt_text.h"
#include "ui/dash/gauge_page.h"
#include "ui/record/graph_page.h"
#include "ui/record/marker_panel.h"
#include "ui/settings/config_page.h"
#include "ui/settings/trigger_group.h"

#include <QCursor>
#include <QMenu>

namespace th {

namespace {

void OpenChartMenu(GraphPage& page, ChartController& charts, int chart, QPoint globalPos)
{
    // The menu is parented to the page and deleted on close, so each right-click builds a fresh
    // one from the current ChartMenu. popup does not block.
    auto* menu = new QMenu(&page);
    menu->setObjectName(QStringLiteral("PopupMenuChart1"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ChannelMenuItem& item : charts.ChartMenu(chart)) {
        // Items marked not visible are left out of the menu rather than shown disabled.
        if (!item.visible)
            continue;
        QAction* action = menu->addAction(ToQString(item.caption));
        // The tag is copied into each action's lambda; the controller is captured by reference.
        QObject::connect(action, &QAction::triggered, &page,
            [&charts, tag = item.tag] { charts.ChartMenuClick(tag); });
    }
    menu->popup(globalPos);
}

// Only the right and middle buttons are told apart; every other button, side buttons included,
// counts as left.
MouseButton ToMouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::Left;
    }
}

} // namespace

void WireGraphPage(GraphPage& page, ChartModel& model, ChartController& charts)
{
    // The model is given the page's chart views and readouts before any of the page's signals are
    // connected.
    model.AttachViews(page.chartViews(), page.readouts());
    QObject::connect(&page, &GraphPage::chartMouse, &page,
        [&page, &charts](int chart, Qt::MouseButton button, double x, QPoint globalPos) {
            // Middle clicks on a chart are ignored.
            if (button == Qt::LeftButton)
                charts.ChartLeftClick(chart, x);
            else if (button == Qt::RightButton)
                OpenChartMenu(page, charts, chart, globalPos);
        });
    QObject::connect(&page, &GraphPage::cursorDragged, &page,
        [&charts](int chart, double x) { charts.ChartCursorDragged(chart, x); });
    QObject::connect(&page, &GraphPage::scrolled, &page,
        [&charts](int position) { charts.ChartScrolled(position); });
}

void WireGaugePage(
    GaugePage& page, Dashboard& dash, const FrameDecoder& decoder, const Session& session)
{
    QObject::connect(&page, &GaugePage::gaugePressed, &page,
        [&page, &dash](int number, Qt::MouseButton button, double) {
            // Only gauges 1 and 11 react to a press. Gauge 11's handler returns true when the
            // custom menu should open at the cursor.
            if (number == 1)
                dash.Gauge1MouseDown(ToMouseButton(button));
            else if (number == 11 && dash.Gauge11MouseDown(ToMouseButton(button)))
                page.openCustomMenu(QCursor::pos());
            page.showRedLineLabel();
        });
    QObject::connect(&page, &GaugePage::gaugeMoved, &page,
        [&page, &dash](int number, Qt::MouseButtons buttons, double value) {
            // Only whether the right button is held reaches the dashboard. Moves over gauges other
            // than 1 and 4 change nothing but still redraw the faces.
            const bool right = buttons.testFlag(Qt::RightButton);
            if (number == 1)
                dash.Gauge1MouseMoveInMeter(value, right);
            else if (number == 4)
                dash.Gauge4MouseMoveInMeter(value, right);
            page.showFaces();
            page.showRedLineLabel();
        });
    QObject::connect(&page, &GaugePage::gaugeReleased, &page,
        [&page, &dash](int number, Qt::MouseButton button) {
            if (number == 1)
                dash.Gauge1MouseUp(ToMouseButton(button));
            page.showRedLineLabel();
        });
    QObject::connect(
        &page, &GaugePage::customChoiceClicked, &page, [&page, &dash, &decoder, &session](int tag) {
            // The dashboard works out the new gauge visibility from the chosen tag, the latest
            // decoded frame and the session's mode, and the page applies it before redrawing.
            page.applyVisibility(dash.LV8GaugeClick(tag, decoder.Decoded(), session.mode()));
            page.showFaces();
        });
}

void WireTriggerGroup(ConfigPage& page, SettingsCommands& settingsCommands)
{
    QObject::connect(page.triggerGroup(), &TriggerGroup::triggersChanged, &page,
        [&settingsCommands](bool tps, double tpsVolts, bool knock, double knockDegrees, bool codes,
            double recordSeconds) {
            settingsCommands.TriggersChanged(
                tps, tpsVolts, knock, knockDegrees, codes, recordSeconds);
        });
}

void WireMarkers(GraphPage& page, ConsoleCore& core)
{
    // The page asks for marks between lo and hi. The markers are given the session mode, the
    // stored record count and the link's ring fill to place them.
    page.setMarkSource([&core](double lo, double hi, std::vector<ChartMark>& out) {
        core.markers.OnCharts(
            core.session.mode(), core.store.RecordCount(), core.link.state().ringFill, lo, hi, out);
    });
    MarkerPanel* panel = page.markerPanel();
    QObject::connect(panel, &MarkerPanel::jumpTo, &page,
        [&core](std::uint32_t record) { core.session.JumpToRecord(record); });
    QObject::connect(
        panel, &MarkerPanel::textEntered, &page, [&core](int index, const QString& text) {
            // A negative index stands for the last marker's text rather than a position in the
            // list.
            if (index < 0)
                core.markers.SetLastText(text.toStdString());
            else
                core.markers.SetText(static_cast<std::size_t>(index), text.toStdString());
            core.session.MarkersEdited();
        });
    QObject::connect(panel, &MarkerPanel::removeRequested, &page, [&core](int index) {
        core.markers.Remove(static_cast<std::size_t>(index));
        core.session.MarkersEdited();
    });
}

} // namespace th
