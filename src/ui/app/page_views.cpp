/*
 * Implements SessionView by passing each session call to the main window, a page or the child
 * windows. attach must run before any call that reads core_ or pages_, since core_ is an empty
 * optional and the page pointers are null until then. showFrame refreshes only the page in view
 * and then the tune window. settingsApplied redraws the config page, shows or hides the Tune
 * button and refreshes the port's device name from the link's device list.
 */
#include "ui/app/page_views.h"

#include "base/number_format.h"
#include "command/settings_commands.h"
#include "dash/page_visibility.h"
#include "frame/data_page.h"
#include "frame/frame_decoder.h"
#include "link/link.h"
#include "settings/settings.h"
#include "ui/app/child_windows.h"
#include "ui/app/help_page.h"
#include "ui/app/main_window.h"
#include "ui/codes/trouble_codes_page.h"
#include "ui/dash/data_page_widget.h"
#include "ui/dash/gauge_page.h"
#include "ui/logfile/log_file_group.h"
#include "ui/record/graph_page.h"
#include "ui/settings/config_page.h"
#include "ui/settings/trigger_group.h"

#include <QPushButton>
#include <QTabWidget>

namespace th {

int PageViews::currentPage() const
{
    return window_.pages()->currentIndex();
}

void PageViews::showFrame()
{
    // Only the page in view is brought up to date; a page coming into view catches up then.
    const DecodedFrame& decoded = core_->decoder.Decoded();
    switch (currentPage()) {
    case MainWindow::GaugePage:
        pages_.gauge->showFaces();
        break;
    case MainWindow::GraphPage: {
        std::array<char, 16> slip{};
        // FormatFixed writes the slip with one decimal into the 16-char buffer and returns its
        // length. The QString is cut to that length rather than relying on a terminator.
        const std::size_t n = FormatFixed(decoded.live.converterSlip, 1, slip);
        pages_.graph->showSlip(QString::fromLatin1(slip.data(), static_cast<qsizetype>(n)));
        break;
    }
    case MainWindow::DataPage:
        pages_.data->show(core_->dataPage, decoded.flags);
        break;
    case MainWindow::ConfigPage:
        pages_.config->showVolts(core_->dataPage);
        break;
    // The trouble-code and help pages do not follow frames; the codes arrive through
    // showTroubleCodes.
    default:
        break;
    }
    // The tune callback runs after the page switch whatever page is shown, and only once
    // followTune has set it.
    if (tuneFrame_)
        tuneFrame_();
}

void PageViews::showGaugesAgain()
{
    // When another page is in view nothing is drawn; the gauges catch up at the next showFrame
    // after the gauge page comes back.
    if (currentPage() == MainWindow::GaugePage)
        pages_.gauge->showFaces();
}

void PageViews::showTroubleCodes(const TroubleCodeView& view)
{
    pages_.codes->show(view);
}

void PageViews::showModeButtons(OperatingMode mode)
{
    window_.reviewButton()->setChecked(mode == OperatingMode::Review);
    // Review checks only the review button and any polling mode checks the monitor button, so in
    // Idle both end up unchecked.
    window_.monitorButton()->setChecked(IsPolling(mode));
}

void PageViews::enablePortBox(bool enabled)
{
    pages_.config->enablePortBox(enabled);
}

void PageViews::showBarometerHint(const std::string& hint)
{
    window_.helpPage()->setBarometerHint(QString::fromStdString(hint));
}

void PageViews::settingsApplied()
{
    pages_.config->showSettings(core_->settings);
    // A settings change can alter the port number, so the device name is looked up again after the
    // Tune button's visibility.
    window_.tuneButton()->setVisible(TuneButtonVisible(core_->settings));
    showPortDevice();
}

void PageViews::showMessageWindow(const std::string& text, bool visible)
{
    pages_.windows->showMessage(text, visible);
}

void PageViews::showTriggerCaption(std::string_view caption)
{
    pages_.config->triggerGroup()->setTriggerCaption(caption);
}

void PageViews::showPostTriggerSeconds(std::string_view seconds)
{
    pages_.config->triggerGroup()->setPostTriggerSeconds(seconds);
}

void PageViews::showLogName(std::string_view name)
{
    pages_.config->logFileGroup()->setLogName(name);
}

void PageViews::showScroll(const ReviewScroll& scroll)
{
    pages_.graph->showScroll(scroll);
}

void PageViews::applyVisibility(const PageVisibility& visibility)
{
    pages_.gauge->applyVisibility(visibility);
    pages_.graph->showSlipField(visibility.slipField);
}

void PageViews::showPortDevice()
{
    // The first device whose port number matches gives the name. With no match the name is
    // cleared, so the name of a port no longer chosen does not linger.
    const int number = core_->settingsCommands.PortNumber();
    for (const SerialDevice& device : core_->link.devices()) {
        if (device.portNumber == number) {
            pages_.config->setPortDeviceName(QString::fromStdString(device.path));
            return;
        }
    }
    pages_.config->setPortDeviceName(QString());
}

} // namespace th
