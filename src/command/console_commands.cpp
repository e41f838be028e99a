#include "command/console_commands.h"

#include "codes/clear_codes.h"
#include "command/console_view.h"
#include "command/key_table.h"
#include "frame/frame_decoder.h"
#include "link/poll_loop.h"
#include "record/session.h"
#include "settings/settings_file.h"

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

bool ConsoleCommands::TouchesPort(CommandId id)
{
    switch (id) {
    case CommandId::Review:
    case CommandId::Monitor:
    case CommandId::Record:
    case CommandId::SpaceKey:
    case CommandId::Load:
    case CommandId::Save:
    case CommandId::SaveSnapshot:
    case CommandId::QuickSave:
    case CommandId::Exit:
        return true;
    default:
        return false;
    }
}

void ConsoleCommands::Execute(const Command& command)
{
    if (TouchesPort(command.id) && parts_.link.portHeld())
        return;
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
        spaceKey();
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
    case CommandId::Exit:
        exitProgram();
        break;
    // Filled by the work that owns their targets: charts and cursor, log files, quick save.
    case CommandId::CursorLeft:
    case CommandId::CursorRight:
    case CommandId::Load:
    case CommandId::QuickSaveSettings:
    case CommandId::Save:
    case CommandId::SaveSnapshot:
    case CommandId::QuickSave:
    case CommandId::NextChartChannel:
    case CommandId::PreviousChartChannel:
    case CommandId::ScrollToEnd:
    case CommandId::ScrollToStart:
    case CommandId::ScrollForward:
    case CommandId::ScrollBack:
    case CommandId::CursorToCentre:
    case CommandId::TimeZeroAtCursor:
    case CommandId::None:
        break;
    }
}

void ConsoleCommands::spaceKey()
{
    Session& session = parts_.session;
    session.setAutoRecordHold(kSpaceHoldTicks);
    if (session.mode() == OperatingMode::Recording)
        session.ReviewCommand();
    else if (session.mode() == OperatingMode::Monitoring)
        session.RecordCommand();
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

void ConsoleCommands::Shutdown()
{
    view_->stopTimers();
    Settings& settings = parts_.settings;
    settings.startupPage = view_->currentPage();
    settings.r7Serial = parts_.link.state().loggerSerial;
    (void)parts_.settingsFile.WriteAtExit(settings, parts_.settingsState);
}

void ConsoleCommands::exitProgram()
{
    Shutdown();
    parts_.link.port().close();
    view_->quit();
}

void ConsoleCommands::ClearCodes()
{
    if (parts_.link.portHeld())
        return;
    Link& link = parts_.link;
    const int length = BuildCommand(
        link.commandBuffer(), kClearCodesCommandType, kClearCodesAddress, kClearCodesValue);
    (void)link.SendCommand(link.commandBuffer().data(), length, {}, kClearCodesReplyLength);
}

} // namespace th
