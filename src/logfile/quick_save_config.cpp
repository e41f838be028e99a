/*
 * Settings updates behind the quick-save settings window: its name label, choosing a file name,
 * closing the window, and the settings to write afterwards.
 */
#include "logfile/quick_save_config.h"

#include "logfile/file_names.h"

namespace th {

std::string QuickSaveNameLabel(const QuickSaveSettings& quickSave)
{
    return FileNameWithoutDirectory(quickSave.defaultFilename);
}

void SelectQuickSaveFilename(QuickSaveSettings& quickSave, std::string_view chosen)
{
    // Any new name restarts the numbering, so "run.dat" saves first as "run.000.dat". The same
    // name keeps the count.
    if (chosen != quickSave.defaultFilename)
        quickSave.fileSerialNumber = 0;
    quickSave.defaultFilename = std::string(chosen);
}

void CloseQuickSaveWindow(QuickSaveSettings& quickSave, bool autoSave, std::string_view comment)
{
    quickSave.autosaveAfterRecording = autoSave;
    quickSave.defaultComment = std::string(comment);
}

Settings QuickSaveSettingsToWrite(const Settings& settings, std::string_view commentBox)
{
    // The caller's settings are left unchanged; only the copy gets the comment.
    Settings written = settings;
    written.quickSave.defaultComment = std::string(commentBox);
    return written;
}

} // namespace th
