#pragma once

#include "settings/settings.h"

#include <string>
#include <string_view>

namespace th {

// Texts of the quick-save settings window (TfrmCfgQuickSave).
namespace quick_save_window {
constexpr std::string_view kCaption = "Configure Quick-Save Options";
constexpr std::string_view kCommentLabel = "File Comment";
constexpr std::string_view kAutoSaveBox = "Auto Quick-Save recordings";
constexpr std::string_view kSelectButton = "Select Filename";
constexpr std::string_view kCloseButton = "Close Window";
constexpr std::string_view kDialogTitle = "Enter default QuickSave filename and click Save";
constexpr std::string_view kDialogExtension = "dat";
constexpr std::string_view kDialogFilter = "*.dat";
} // namespace quick_save_window

// Texts of the file comment window (TfrmEnterFileComment).
namespace comment_window {
constexpr std::string_view kCaption = "Log file comments";
constexpr std::string_view kLabel = "Enter file comment";
} // namespace comment_window

// The label of the window: the default file name without directory.
[[nodiscard]] std::string QuickSaveNameLabel(const QuickSaveSettings& quickSave);

// "Select Filename" closed with chosen (the old name when cancelled): a different name
// restarts the serial numbers at 0.
void SelectQuickSaveFilename(QuickSaveSettings& quickSave, std::string_view chosen);

// "Close Window": the check box and the comment box become the settings.
void CloseQuickSaveWindow(QuickSaveSettings& quickSave, bool autoSave, std::string_view comment);

// The settings to write when the window has closed in any way: the comment box's text is
// written even when the window was closed without "Close Window".
[[nodiscard]] Settings QuickSaveSettingsToWrite(
    const Settings& settings, std::string_view commentBox);

} // namespace th
