#pragma once

#include "base/modes.h"
#include "codes/trouble_code_view.h"

#include <string>
#include <string_view>

namespace th {

class ReviewScroll;
struct PageVisibility;

// What the main window shows of a session besides the shell's texts: the frame displays, the
// trouble-code page, the mode buttons and the port box. The Qt layer implements it.
class SessionView {
public:
    virtual ~SessionView() = default;
    // A frame was decoded: gauges and data page show it.
    virtual void showFrame() = 0;
    // A tick without a complete frame: the gauges again with the values already shown.
    virtual void showGaugesAgain() = 0;
    virtual void showTroubleCodes(const TroubleCodeView& view) = 0;
    virtual void showModeButtons(OperatingMode mode) = 0;
    virtual void enablePortBox(bool enabled) = 0;
    // The Ctrl-B help line's hint, e.g. "101.3KPA".
    virtual void showBarometerHint(const std::string& hint) = 0;
    // The settings were read again (at a connection start): show the values in force.
    virtual void settingsApplied() = 0;
    virtual void calibrationChanged() = 0;
    // The transient message window, shown or hidden on every tick.
    virtual void showMessageWindow(const std::string& text, bool visible) = 0;
    // The trigger group's caption, every tick.
    virtual void showTriggerCaption(std::string_view caption) = 0;
    // The hidden label Label8: the post-trigger seconds.
    virtual void showPostTriggerSeconds(std::string_view seconds) = 0;
    // The log file name box Edit1.
    virtual void showLogName(std::string_view name) = 0;
    virtual void showScroll(const ReviewScroll& scroll) = 0;
    // What the gauge set-up decided for the other pages and the menus.
    virtual void applyVisibility(const PageVisibility& visibility) = 0;
    // A marker was set, or the log's markers were replaced.
    virtual void markersChanged() = 0;
};

// A view that shows nothing: for running without a window (headless recording), and for tests,
// which override what they look at.
class BlankSessionView : public SessionView {
public:
    void showFrame() override { }
    void showGaugesAgain() override { }
    void showTroubleCodes(const TroubleCodeView&) override { }
    void showModeButtons(OperatingMode) override { }
    void enablePortBox(bool) override { }
    void showBarometerHint(const std::string&) override { }
    void settingsApplied() override { }
    void calibrationChanged() override { }
    void showMessageWindow(const std::string&, bool) override { }
    void showTriggerCaption(std::string_view) override { }
    void showPostTriggerSeconds(std::string_view) override { }
    void showLogName(std::string_view) override { }
    void showScroll(const ReviewScroll&) override { }
    void applyVisibility(const PageVisibility&) override { }
    void markersChanged() override { }
};

} // namespace th
