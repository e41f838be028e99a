/*
 * Connects the main window to the Qt-free console core. attach must run once, after construction:
 * it builds and wires the pages, reads the settings, installs an application-wide event filter and
 * an idle hook, and names the controls. Two timers drive the core: a 500 ms timer started when the
 * window is first activated or shown, and a precise fast timer that polls the logger at the frame
 * rate once the startup timer allows it. Every key press passes through keyPressed into the core's
 * key table, and a window close goes through closeRequested so the core's single shutdown runs
 * first.
 */
#include "ui/app/console_controller.h"

#include "app/console_core.h"
#include "command/key_table.h"
#include "settings/frame_rate.h"
#include "ui/app/accessible_names.h"
#include "ui/app/child_windows.h"
#include "ui/app/help_page.h"
#include "ui/app/key_translate.h"
#include "ui/app/keyboard_focus.h"
#include "ui/app/main_window.h"
#include "ui/app/page_wiring.h"
#include "ui/codes/trouble_codes_page.h"
#include "ui/dash/data_page_widget.h"
#include "ui/dash/gauge_page.h"
#include "ui/link/port_check_window.h"
#include "ui/logfile/log_file_controller.h"
#include "ui/logfile/log_file_group.h"
#include "ui/record/graph_page.h"
#include "ui/record/marker_panel.h"
#include "ui/settings/config_page.h"
#include "widgets/accessible_widgets.h"

#include <QAbstractEventDispatcher>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

namespace th {
namespace {

// A modal dialog, a message box or a popup (a menu, a list opened from a box) has the keys.
bool ModalWindowActive()
{
    // The popup check covers menus and opened combo-box lists, which are not modal widgets but
    // still hold the keys.
    return QApplication::activeModalWidget() != nullptr
        || QApplication::activePopupWidget() != nullptr;
}

} // namespace

// core_ is null until attach; neither timer can start before then, because timer500_ starts only
// from the event filter attach installs and fastTimer_ only from changeFrameRate, reached through
// connections attach makes.
ConsoleController::ConsoleController(MainWindow& window, QObject* parent)
    : QObject(parent)
    , window_(window)
    , views_(window)
{
    timer500_.setInterval(500);
    // A coarse timer may fire up to 5 % early, which would poll faster than the set rate.
    fastTimer_.setTimerType(Qt::PreciseTimer);
    connect(&timer500_, &QTimer::timeout, this, &ConsoleController::timer500Tick);
    connect(&fastTimer_, &QTimer::timeout, this, [this] { core_->link.PollLogger(); });
}

// The settings are read before startupPage is used to pick the tab, and NameUnnamedControls comes
// after the pages are built so their widgets are among the children it walks.
void ConsoleController::attach(ConsoleCore& core)
{
    core_ = &core;
    core.commands.attach(*this);
    buildPages();
    core.session.ReadSettings(true);
    window_.pages()->setCurrentIndex(core.settings.startupPage);
    qApp->installEventFilter(this);
    // The idle notification: the event queue ran empty.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
        &ConsoleController::idle);
    connectButtons();
    connectConfigPage();
    connect(window_.pages(), &QTabWidget::currentChanged, this, [this] { views_.showFrame(); });
    core.charts.ClearCharts();
    gaugePage_->showFaces();
    SetUpKeyboardFocus(window_);
    InstallAccessibleWidgets();
    NameUnnamedControls(window_);
    core.session.ReviewCommand();
    window_.setAcceptDrops(true);
}

// The pages are made without a parent and handed to the window by setPage. The log-file controller
// and the child windows report busy through the same busy_ flag, so whichever reports last decides
// it.
void ConsoleController::buildPages()
{
    gaugePage_ = new GaugePage(core_->dashboard);
    graphPage_ = new GraphPage;
    dataPage_ = new DataPageWidget;
    configPage_ = new ConfigPage;
    codesPage_ = new TroubleCodesPage;
    window_.setPage(MainWindow::GaugePage, gaugePage_);
    window_.setPage(MainWindow::GraphPage, graphPage_);
    window_.setPage(MainWindow::DataPage, dataPage_);
    window_.setPage(MainWindow::ConfigPage, configPage_);
    window_.setPage(MainWindow::TroubleCodesPage, codesPage_);
    WireGraphPage(*graphPage_, core_->charts, core_->chartController);
    WireGaugePage(*gaugePage_, core_->dashboard, core_->decoder, core_->session);
    WireTriggerGroup(*configPage_, core_->settingsCommands);
    logFiles_ = new LogFileController(
        {core_->logCommands, core_->settings, core_->settingsFile, core_->link}, window_, this);
    connect(logFiles_, &LogFileController::busyChanged, this, [this](bool busy) { busy_ = busy; });
    windows_ = new ChildWindows(
        {core_->settings, core_->settingsState, core_->settingsFile, core_->session, core_->link},
        window_, [this](bool busy) { busy_ = busy; }, this);
    views_.attach(
        {core_->decoder, core_->dataPage, core_->settings, core_->settingsCommands, core_->link},
        {gaugePage_, graphPage_, dataPage_, configPage_, codesPage_, windows_});
    WireMarkers(*graphPage_, *core_);
    views_.followMarkers([this] { showMarkers(); });
}

void ConsoleController::showMarkers()
{
    graphPage_->refreshMarks();
    graphPage_->markerPanel()->showMarkers(core_->markers, core_->session.timeOrigin());
}

void ConsoleController::editNewMarker()
{
    showMarkers();
    // The text box is on the Graph page; elsewhere the marker simply has no text.
    if (graphPage_->isVisible())
        graphPage_->markerPanel()->beginNewText();
}

void ConsoleController::connectButtons()
{
    ConsoleCommands* commands = &core_->commands;
    // give turns a command id into a slot: give(CommandId::Save) yields a closure that calls
    // Execute({CommandId::Save}) on each click.
    const auto give
        = [commands](CommandId id) { return [commands, id] { commands->Execute({id}); }; };
    connect(window_.reviewButton(), &QPushButton::clicked, this, give(CommandId::Review));
    connect(window_.monitorButton(), &QPushButton::clicked, this, give(CommandId::Monitor));
    connect(window_.recordButton(), &QPushButton::clicked, this, give(CommandId::Record));
    connect(window_.exitButton(), &QPushButton::clicked, this, give(CommandId::Exit));
    connect(codesPage_->clearButton(), &QPushButton::clicked, this,
        [commands] { commands->ClearCodes(); });
    LogFileGroup* logGroup = configPage_->logFileGroup();
    connect(logGroup->saveButton(), &QPushButton::clicked, this, give(CommandId::Save));
    connect(logGroup->loadButton(), &QPushButton::clicked, this, give(CommandId::Load));
    connect(logGroup->quickSaveButton(), &QPushButton::clicked, this,
        give(CommandId::QuickSaveSettings));
    connect(graphPage_->markerPanel()->exportEventsBox(), &QCheckBox::toggled, this,
        [this](bool on) { core_->logCommands.state().exportEvents = on; });
    connect(configPage_->glancerOptionsButton(), &QPushButton::clicked, windows_,
        &ChildWindows::openGlancerOptions);
    connect(configPage_->adjustButton(), &QPushButton::clicked, windows_,
        &ChildWindows::openAnalogAdjust);
    connect(window_.helpPage()->aboutButton(), &QPushButton::clicked, windows_,
        &ChildWindows::openAbout);
    portCheck_ = new PortCheckWindow(
        [this](bool openAll) { return core_->portCheck.PortCheckText(openAll); }, &window_);
    connect(configPage_->portCheckButton(), &QPushButton::clicked, portCheck_,
        &PortCheckWindow::showReport);
    // The window asks closeRequested before it closes; a false answer keeps it open.
    window_.setCloseGate([this] { return closeRequested(); });
    // A quit that did not come through the window (the session ending) still writes settings.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [commands] { commands->Quit({}); });
}

void ConsoleController::connectConfigPage()
{
    SettingsCommands* settings = &core_->settingsCommands;
    connect(configPage_, &ConfigPage::autoPortClicked, this,
        [settings](bool on) { settings->AutoPortClicked(on); });
    // The core may answer a port number other than the one typed; e.g. asked for 5 and answering
    // 3, the box is set back to 3 so it shows what is in force.
    connect(configPage_, &ConfigPage::portBoxChanged, this, [this, settings](int value) {
        const int shown = settings->PortBoxChanged(value);
        if (shown != value)
            configPage_->portBox()->setValue(shown);
        views_.showPortDevice();
    });
    connect(configPage_, &ConfigPage::autoConnectClicked, this,
        [settings](bool on) { settings->AutoConnectClicked(on); });
    connect(configPage_, &ConfigPage::frameRateOrSkipChanged, this,
        [this, settings](int rate, int skip) {
            settings->FrameRateOrSkipChanged(rate, skip);
            changeFrameRate();
        });
    connect(configPage_, &ConfigPage::analogSelectChanged, this,
        [settings](std::array<int, 5> sensors, std::array<int, 5> smoothing) {
            settings->AnalogSelectChanged(sensors, smoothing);
        });
    connect(configPage_, &ConfigPage::mafRangeClicked, this, [this, settings](int index) {
        settings->MafRangeClicked(index);
        // The tune button's visibility depends on the MAF range, so it is rechecked on each range
        // click.
        window_.tuneButton()->setVisible(TuneButtonVisible(core_->settings));
    });
    connect(configPage_, &ConfigPage::wotSparkClicked, this,
        [settings](bool on) { settings->WotSparkClicked(on); });
}

void ConsoleController::timer500Tick()
{
    // Tick returns true when the fast polling should start or change; the comment label is
    // refreshed every 500 ms whether or not it did.
    if (core_->startupTimer.Tick(core_->link, core_->settings.comm))
        changeFrameRate();
    core_->dashboard.Timer500ms();
    configPage_->logFileGroup()->setCommentLabel(
        QString::fromLatin1(core_->logCommands.state().CommentLabel()));
}

void ConsoleController::idle()
{
    core_->session.IdleUpdate();
}

// Until the startup timer has started fast polling, a rate change is only stored; afterwards start
// restarts the running QTimer with the new interval, so the change takes effect at once.
void ConsoleController::changeFrameRate()
{
    if (core_->startupTimer.fastTimerStarted())
        fastTimer_.start(SetFrameRate(core_->settings.comm.frameRate));
}

void ConsoleController::devicesChanged()
{
    // Device arrivals and removals matter only while the port is chosen automatically.
    if (!core_->settings.comm.autoPort)
        return;
    core_->link.reloadDevices();
    views_.showPortDevice();
}

bool ConsoleController::eventFilter(QObject* watched, QEvent* event)
{
    // Some desktops never activate a window that was not clicked; showing it counts too.
    const bool shown = event->type() == QEvent::WindowActivate || event->type() == QEvent::Show;
    // The isActive check keeps later activations from restarting the 500 ms timer, which would
    // push its next tick back each time.
    if (watched == &window_ && shown && !timer500_.isActive())
        timer500_.start();
    // The filter sees events for every object in the application; returning true from keyPressed
    // swallows the key before its widget gets it.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return keyPressed(*static_cast<QKeyEvent*>(event), *watched);
    return QObject::eventFilter(watched, event);
}

bool ConsoleController::keyPressed(QKeyEvent& event, const QObject& target)
{
    // A button the user tabbed to takes Space and Enter before the key table does.
    if (!busy_ && PressFocusedButton(event, window_))
        return true;
    QWidget* focus = QApplication::focusWidget();
    // A text box that owns every key (the marker text): a space typed there is a space, a C a
    // letter. It may be the key's target without the focus, in a window not yet active.
    if (target.property("keysOwned").toBool()
        || (focus != nullptr && focus->property("keysOwned").toBool()))
        return false;
    KeyContext context;
    context.page = currentPage();
    context.busy = busy_;
    context.modalWindowActive = ModalWindowActive();
    context.textEntryFocused = qobject_cast<QLineEdit*>(focus) != nullptr
        || qobject_cast<QAbstractSpinBox*>(focus) != nullptr;
    context.tuneWindowActive = tuneWindow_ != nullptr && tuneWindow_->isActiveWindow();
    context.mapEditorFocused = focus != nullptr && tuneMap_ != nullptr
        && (focus == tuneMap_ || tuneMap_->isAncestorOf(focus));
    // KeyDown decides from the key and the context; a handled key is swallowed here.
    const KeyOutcome outcome = core_->commands.KeyDown(ToKeyInput(event), context);
    if (outcome.handled)
        return true;
    // When ApplyMainRowKey takes the key, false lets the event go on to its widget. Otherwise the
    // original press is swallowed and a full-stop press without the keypad modifier is queued to
    // the focus widget; postEvent owns the new event.
    if (ApplyMainRowKey(event, outcome.key))
        return false;
    // The keypad's decimal key of some layouts: send a full stop in its place.
    if (focus != nullptr)
        QCoreApplication::postEvent(focus,
            new QKeyEvent(QEvent::KeyPress, Qt::Key_Period, event.modifiers() & ~Qt::KeypadModifier,
                QStringLiteral(".")));
    return true;
}

// First close: Quit runs with a callback. If it finishes at once, the callback sees inCall still
// true, queues nothing, and shutDown is now true. If it must wait for the wire, shutDown stays
// false and the close is refused; the callback later finds inCall false and queues
// window_.close(), which comes back here with shutDown true. A failure then shows once and refuses
// the close; the next close passes because failureShown_ is set.
bool ConsoleController::closeRequested()
{
    if (!core_->commands.shutDown()) {
        // The core's one shutdown. When it has to let an exchange on the wire return first,
        // the window is asked to close again once it is through.
        const auto inCall = std::make_shared<bool>(true);
        core_->commands.Quit([this, inCall](bool) {
            if (!*inCall)
                QMetaObject::invokeMethod(
                    &window_, [this] { window_.close(); }, Qt::QueuedConnection);
        });
        *inCall = false;
        if (!core_->commands.shutDown())
            return false;
    }
    const bool settingsWritten = core_->commands.Shutdown(); // the first call's result
    if ((settingsWritten && core_->exitRecovery.FailureText().empty()) || failureShown_)
        return true;
    showShutdownFailure(settingsWritten);
    return false;
}

// The flag is set before the box opens so the queued close after it passes closeRequested. The box
// lists the recovery failure first, then the settings file path if writing failed.
void ConsoleController::showShutdownFailure(bool settingsWritten)
{
    failureShown_ = true;
    QStringList lines;
    if (const std::string kept = core_->exitRecovery.FailureText(); !kept.empty())
        lines << QString::fromStdString(kept);
    if (!settingsWritten)
        lines << QStringLiteral("The settings could not be written to %1")
                     .arg(QString::fromStdString(core_->settingsFile.Path().string()));
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
        lines.join(QLatin1Char('\n')), QMessageBox::Ok, &window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Queued, so the window closes after the box has finished and deleted itself.
    connect(box, &QMessageBox::finished, &window_, &QWidget::close, Qt::QueuedConnection);
    box->open();
}

// A quit from outside the window exits without a close; failures go only to the log because no
// window is asked.
void ConsoleController::quitRequested()
{
    core_->commands.Quit([this](bool settingsWritten) {
        if (!settingsWritten)
            qWarning("The settings could not be written");
        if (const std::string kept = core_->exitRecovery.FailureText(); !kept.empty())
            qWarning("%s", kept.c_str());
        QApplication::exit(0);
    });
}

// logFiles_ is set only in buildPages, so these forwards need attach to have run.
void ConsoleController::saveLog()
{
    logFiles_->save();
}

void ConsoleController::loadLog()
{
    logFiles_->load();
}

void ConsoleController::saveSnapshot()
{
    logFiles_->saveSnapshot();
}

void ConsoleController::quickSaveSettings()
{
    logFiles_->quickSaveSettings();
}

int ConsoleController::currentPage() const
{
    return window_.pages()->currentIndex();
}

void ConsoleController::showPage(int page)
{
    window_.pages()->setCurrentIndex(page);
}

// timer500_ starts again at the next activation or show, since the event filter restarts it
// whenever it is inactive.
void ConsoleController::stopTimers()
{
    fastTimer_.stop();
    timer500_.stop();
}

// close returns false when the close gate refuses, as while the failure box is up; the program
// then runs on until that box queues another close.
void ConsoleController::quit()
{
    // The settings are written already; the window still shows a failure before it goes.
    if (window_.close())
        QApplication::exit(0);
}

} // namespace th
