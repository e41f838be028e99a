/*
 * Creates the main window's child windows once and opens them on request. The two settings dialogs
 * open window-modal through openModal, which raises the busy flag; the finished connection made in
 * the constructor lowers it again, so the flag follows each dialog's lifetime on screen. The about
 * box opens the same way but leaves the flag alone. showMessage keeps the last text it converted,
 * so calling it every tick converts only when the text changes.
 */
#include "ui/app/child_windows.h"

#include "link/link.h"
#include "record/session.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"
#include "ui/app/about_box.h"
#include "ui/app/message_window.h"
#include "ui/app/qt_text.h"
#include "ui/settings/analog_adjust_dialog.h"
#include "ui/settings/glancer_options_dialog.h"

#include <QDialog>

namespace th {

// Each lambda holds a reference into core (the session, the link), so those objects must outlive
// these windows; the about box calls its lambda to read the link's version text anew each time.
ChildWindows::ChildWindows(
    const Core& core, QWidget& window, std::function<void(bool)> setBusy, QObject* parent)
    : QObject(parent)
    , setBusy_(std::move(setBusy))
    , glancer_(std::make_unique<GlancerOptionsDialog>(
          core.settings, core.settingsFile, std::function<void()>{}, &window))
    , analog_(std::make_unique<AnalogAdjustDialog>(
          core.settings, core.settingsState, core.settingsFile,
          [&session = core.session] { session.AnalogSetup(); }, &window))
    , about_(std::make_unique<AboutBox>(
          [&link = core.link] { return ToQString(link.state().versionText); }, &window))
    , message_(std::make_unique<MessageWindow>(&window))
{
    // The busy flag ends when a settings window closes, however it closes.
    for (QDialog* dialog :
        {static_cast<QDialog*>(glancer_.get()), static_cast<QDialog*>(analog_.get())})
        connect(dialog, &QDialog::finished, this, [this] { setBusy_(false); });
}

ChildWindows::~ChildWindows() = default;

void ChildWindows::openModal(QDialog& dialog)
{
    // A second request for a window already open neither reopens it nor sets the busy flag again.
    if (dialog.isVisible())
        return;
    setBusy_(true);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.open();
}

void ChildWindows::openGlancerOptions()
{
    openModal(*glancer_);
}

void ChildWindows::openAnalogAdjust()
{
    openModal(*analog_);
}

void ChildWindows::openAbout()
{
    about_->setWindowModality(Qt::WindowModal);
    about_->open();
}

void ChildWindows::showMessage(const std::string& text, bool visible)
{
    // Comparing the std::string first spares a QString conversion on every unchanged tick.
    if (text != shownText_) {
        shownText_ = text;
        shownQText_ = ToQString(shownText_);
    }
    message_->show(shownQText_, visible);
}

} // namespace th
