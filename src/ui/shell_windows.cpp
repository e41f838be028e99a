/*
 * Owns the shell's four secondary windows and opens them on request; each is created once, with
 * the main window as its Qt parent. The glancer and analog dialogs run modally between
 * setBusy(true) and setBusy(false), while the about box runs without that bracket. The lambdas
 * hold core by reference, so core must outlive this object.
 */
#include "ui/shell_windows.h"

#include "record/console_core.h"
#include "ui/about_box.h"
#include "ui/analog_adjust_dialog.h"
#include "ui/glancer_options_dialog.h"
#include "ui/message_window.h"
#include "ui/qt_text.h"

#include <QDialog>

namespace th {

ShellWindows::ShellWindows(
    ConsoleCore& core, QWidget& window, std::function<void(bool)> setBusy, QObject* parent)
    : QObject(parent)
    , setBusy_(std::move(setBusy))
    , glancer_(std::make_unique<GlancerOptionsDialog>(
          core.settings, core.settingsFile, std::function<void()>{}, &window))
    , analog_(std::make_unique<AnalogAdjustDialog>(
          core.settings, core.settingsState, core.settingsFile,
          [&core] { core.session.AnalogSetup(); }, &window))
    , about_(std::make_unique<AboutBox>(
          [&core] { return ToQString(core.link.state().versionText); }, &window))
    , message_(std::make_unique<MessageWindow>(&window))
{
}

ShellWindows::~ShellWindows() = default;

void ShellWindows::runModal(QDialog& dialog)
{
    setBusy_(true);
    dialog.exec();
    setBusy_(false);
}

void ShellWindows::openGlancerOptions()
{
    runModal(*glancer_);
}

void ShellWindows::openAnalogAdjust()
{
    runModal(*analog_);
}

void ShellWindows::openAbout()
{
    about_->exec();
}

void ShellWindows::showMessage(const std::string& text, bool visible)
{
    // Converts only when the text changed; the cached QString is passed on every call.
    if (text != shownText_) {
        shownText_ = text;
        shownQText_ = ToQString(shownText_);
    }
    message_->show(shownQText_, visible);
}

} // namespace th
