#include "command/console_commands.h"

#include "codes/clear_codes.h"
#include "command/console_view.h"
#include "command/key_table.h"
#include "frame/frame_decoder.h"
#include "link/link.h"
#include "logfile/exit_recovery.h"
#include "logfile/log_commands.h"
#include "logfile/recording_journal.h"
#include "record/chart_model.h"
#include "record/frame_store.h"
#include "record/session.h"
#include "settings/settings_file.h"

#include <chrono>

namespace th {
namespace {

// Ctrl+B takes the MAP reading as the barometer only inside this window, engine stopped.
constexpr float kBarometerLowKpa = 70.0f;
constexpr float kBarometerHighKpa = 110.0f;

} // namespace

ConsoleCommands::ConsoleCommands(const Parts& parts)
    : parts_(parts)
{
}

KeyOutcome ConsoleCommands::KeyDown(const KeyInput& input, KeyContext context)
{
    context.spaceHold = parts_.session.autoRecordHold();
    context.linkAtStart = parts_.link.atStart();
    const KeyOutcome outcome = DispatchKey(input, context);
    Execute(outcome.command);
    return outcome;
}

void ConsoleCommands::Execute(const Command& command)
{
    // Exit ends a running transfer rather than waiting for it.
    if (command.id == CommandId::Exit)
        parts_.link.CancelForQuit();
    if (OpensWindow(command.id)) {
        // A window never opens inside an exchange's wait: it opens once the exchange returned.
        parts_.link.whenFree([this, command] { run(command); });
        return;
    }
    run(command);
}

bool ConsoleCommands::OpensWindow(CommandId id)
{
    switch (id) {
    case CommandId::Load:
    case CommandId::Save:
    case CommandId::SaveSnapshot:
    case CommandId::QuickSave:
    case CommandId::QuickSaveSettings:
    case CommandId::Exit:
        return true;
    default:
        return false;
    }
}

void ConsoleCommands::run(const Command& command)
{
    switch (command.id) {
    case CommandId::Review:
        parts_.session.ReviewCommand();
        break;
    case CommandId::Monitor:
        parts_.session.MonitorCommand();
        break;
    case CommandId::Record:
        if (parts_.session.mode() == OperatingMode::Monitoring)
            parts_.session.RecordCommand();
        break;
    case CommandId::SpaceKey:
        parts_.session.SpaceKey();
        break;
    case CommandId::ShowPage:
        view_->showPage(command.arg);
        break;
    case CommandId::DisplayPageCycle:
        displayPageCycle();
        break;
    case CommandId::SetBarometer:
        setBarometer();
        break;
    case CommandId::SetMarker:
        if (parts_.session.MarkEvent(MarkerKind::User) && view_ != nullptr)
            view_->editNewMarker();
        else
            parts_.shell.beep(); // no frame to mark
        break;
    case CommandId::Exit:
        exitProgram();
        break;
    case CommandId::CursorLeft:
    case CommandId::CursorRight:
    case CommandId::NextChartChannel:
    case CommandId::PreviousChartChannel:
    case CommandId::ScrollToEnd:
    case CommandId::ScrollToStart:
    case CommandId::ScrollForward:
    case CommandId::ScrollBack:
    case CommandId::CursorToCentre:
    case CommandId::TimeZeroAtCursor:
        chartCommand(command);
        break;
    case CommandId::QuickSave:
        parts_.logCommands.QuickSave();
        break;
    case CommandId::Load:
        view_->loadLog();
        break;
    case CommandId::QuickSaveSettings:
        view_->quickSaveSettings();
        break;
    case CommandId::Save:
        view_->saveLog();
        break;
    case CommandId::SaveSnapshot:
        view_->saveSnapshot();
        break;
    case CommandId::None:
        break;
    }
}

void ConsoleCommands::chartCommand(const Command& command)
{
    Session& session = parts_.session;
    ChartModel& charts = parts_.charts;
    const OperatingMode mode = session.mode();
    const std::uint32_t count = parts_.store.RecordCount();
    switch (command.id) {
    case CommandId::CursorLeft:
        session.ShowCursorFrame(charts.CursorLeft(mode));
        break;
    case CommandId::CursorRight:
        session.ShowCursorFrame(charts.CursorRight(mode, count));
        break;
    case CommandId::CursorToCentre:
        session.ShowCursorFrame(charts.CenterCursor(mode));
        break;
    case CommandId::TimeZeroAtCursor:
        if (const auto frame = charts.TimeZeroFrame(mode))
            session.TimeZeroAt(*frame);
        break;
    case CommandId::NextChartChannel:
    case CommandId::PreviousChartChannel:
        charts.NextChannel(command.arg, command.id == CommandId::PreviousChartChannel);
        break;
    case CommandId::ScrollToEnd:
        charts.ScrollEnd(mode, count);
        break;
    case CommandId::ScrollToStart:
        charts.ScrollHome(mode);
        break;
    case CommandId::ScrollForward:
        charts.ScrollPageDown(mode);
        break;
    case CommandId::ScrollBack:
        charts.ScrollPageUp(mode);
        break;
    default:
        break;
    }
    session.ShowScroll();
}

void ConsoleCommands::displayPageCycle()
{
    const int current = view_->currentPage();
    if (current >= page::kConfig) {
        view_->showPage(rememberedPage_);
    } else {
        rememberedPage_ = current == page::kData ? page::kGauge : current + 1;
        view_->showPage(rememberedPage_);
    }
    if (parts_.session.mode() == OperatingMode::Review)
        parts_.charts.ReviewRedrawAll();
}

std::optional<float> BarometerFromMap(OperatingMode mode, float rpm, float mapKpa)
{
    if (mode != OperatingMode::Monitoring || rpm != 0.0f)
        return std::nullopt;
    if (mapKpa > kBarometerLowKpa && mapKpa < kBarometerHighKpa)
        return mapKpa;
    return std::nullopt;
}

void ConsoleCommands::setBarometer()
{
    const LiveValues& live = parts_.decoder.Live();
    if (const auto kpa
        = BarometerFromMap(parts_.session.mode(), live.engineSpeed, live.manifoldPressure))
        parts_.settings.barometer = *kpa;
}

bool ConsoleCommands::Shutdown()
{
    if (settingsWritten_)
        return *settingsWritten_;
    // A core run without a window (tests, tools) has no view to stop or ask.
    if (view_ != nullptr)
        view_->stopTimers();
    parts_.link.CancelForQuit();
    // A save under way ends first, and is told as usual: a failed one is never taken for saved.
    if (!parts_.files.finish())
        parts_.shell.debugTrace("exit: a file was still being written at the time limit");
    if (recovery_ != nullptr)
        recovery_->Save(std::chrono::system_clock::now());
    keepOrDropJournal();
    Settings& settings = parts_.settings;
    if (view_ != nullptr)
        settings.startupPage = view_->currentPage();
    settings.r7Serial = parts_.link.state().loggerSerial;
    settings.graphChannel = parts_.charts.Channels().Channels();
    settingsWritten_ = parts_.settingsFile.WriteAtExit(settings, parts_.settingsState);
    return *settingsWritten_;
}

void ConsoleCommands::keepOrDropJournal()
{
    if (journal_ == nullptr)
        return;
    journal_->Step(); // the last records, and a log saved since the last tick
    // Kept in the recovery folder, the recording needs no journal; else the next start offers it.
    if (recovery_ != nullptr && recovery_->Outcome() && recovery_->Outcome()->ok)
        journal_->Discard();
}

void ConsoleCommands::Quit(std::function<void(bool settingsWritten)> done)
{
    parts_.link.CancelForQuit();
    parts_.link.whenFree([this, done = std::move(done)] {
        const bool written = Shutdown();
        parts_.link.closePort();
        if (done)
            done(written);
    });
}

void ConsoleCommands::exitProgram()
{
    // The view shows a failure before the window goes.
    Quit([this](bool) { view_->quit(); });
}

void ConsoleCommands::ClearCodes()
{
    // A buffer of its own: pressed during another command's wait, the shared one still holds
    // that command's packet, maybe not yet sent.
    CommandBuffer packet;
    const int length
        = BuildCommand(packet, kClearCodesCommandType, kClearCodesAddress, kClearCodesValue);
    // Refused while another exchange holds the port: the user hears it, as for Monitor.
    if (parts_.link.SendCommand(packet.data(), length, {}, kClearCodesReplyLength) == kBusy)
        parts_.shell.beep();
}

} // namespace th
