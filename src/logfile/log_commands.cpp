#include "logfile/log_commands.h"

#include "dash/warning_sound.h"
#include "link/poll_loop.h"
#include "logfile/quick_save.h"
#include "record/frame_store.h"
#include "record/recorder.h"
#include "settings/settings_file.h"
#include "tune/cal_transfer.h"

namespace th {

LogCommands::LogCommands(const Parts& parts)
    : parts_(parts)
{
}

CalibrationReader LogCommands::calibrationReader()
{
    Link& link = parts_.link;
    if (link.state().loggerSerial == 0)
        return {};
    return [this, &link](std::span<std::uint8_t, kCalReadSize> into) {
        const PortHold hold(link.portOwner());
        return ReadCalibration(link.port(), parts_.shell, parts_.settings.comm,
                   link.state().loggerVersion, into)
            > 0;
    };
}

void LogCommands::QuickSave()
{
    const FrameStore& store = parts_.store;
    const QuickSaveSources sources{store.Bytes(), store.RecordCount(), parts_.recorder.Status(),
        parts_.settings.analog, parts_.link.state().loggerSerial, calibrationReader(),
        parts_.settingsFile.Path().parent_path()};
    const QuickSaveResult result
        = th::QuickSave(parts_.settings.quickSave, state_, sources, parts_.shell);
    if (result.outcome != QuickSaveOutcome::Saved)
        return;
    markSaved();
    parts_.sound.playQuickSave();
    parts_.session.messageWindow().Show(kQuickSaveDone, kQuickSaveDoneTicks);
    (void)parts_.settingsFile.WriteQuickSave(parts_.settings);
}

void LogCommands::markSaved()
{
    parts_.recorder.SetStatus(StatusState::File);
    parts_.session.setLogFileName(state_.currentLogName);
}

} // namespace th
