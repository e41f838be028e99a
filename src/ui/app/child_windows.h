#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace th {

class AboutBox;
class AnalogAdjustDialog;
class GlancerOptionsDialog;
class Link;
class MessageWindow;
class Session;
class SettingsFile;
struct Settings;
struct SettingsState;

// The main window's smaller windows, created once: the two settings windows, the about box and
// the transient message window. While a settings window is open the busy flag is set.
class ChildWindows : public QObject {
    Q_OBJECT
public:
    // The part of the core these windows use.
    struct Core {
        Settings& settings;
        SettingsState& settingsState;
        SettingsFile& settingsFile;
        Session& session;
        const Link& link;
    };

    ChildWindows(const Core& core, QWidget& window, std::function<void(bool)> setBusy,
        QObject* parent = nullptr);
    ~ChildWindows() override;

    void openGlancerOptions();
    void openAnalogAdjust();
    void openAbout();
    // Every tick; cheap while nothing changes.
    void showMessage(const std::string& text, bool visible);

    [[nodiscard]] GlancerOptionsDialog* glancerOptions() const { return glancer_.get(); }
    [[nodiscard]] AnalogAdjustDialog* analogAdjust() const { return analog_.get(); }
    [[nodiscard]] AboutBox* aboutBox() const { return about_.get(); }
    [[nodiscard]] MessageWindow* messageWindow() const { return message_.get(); }

private:
    // Opens without an event loop of its own; the busy flag holds until the window closes.
    void openModal(QDialog& dialog);

    std::function<void(bool)> setBusy_;
    std::unique_ptr<GlancerOptionsDialog> glancer_;
    std::unique_ptr<AnalogAdjustDialog> analog_;
    std::unique_ptr<AboutBox> about_;
    std::unique_ptr<MessageWindow> message_;
    std::string shownText_;
    QString shownQText_;
};

} // namespace th
