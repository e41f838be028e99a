#pragma once

#include "record/session_view.h"

#include <functional>

namespace th {

class ConfigPage;
class DataPageWidget;
class GaugePage;
class GraphPage;
class MainWindow;
class ShellWindows;
class TroubleCodesPage;
struct ConsoleCore;

// The session's view: each call goes to the page or window that shows it. Only the page in
// view follows every frame; a page coming into view catches up through showFrame.
class PageViews final : public SessionView {
public:
    struct Pages {
        GaugePage* gauge = nullptr;
        GraphPage* graph = nullptr;
        DataPageWidget* data = nullptr;
        ConfigPage* config = nullptr;
        TroubleCodesPage* codes = nullptr;
        ShellWindows* windows = nullptr;
    };

    explicit PageViews(MainWindow& window)
        : window_(window)
    {
    }
    void attach(ConsoleCore& core, const Pages& pages)
    {
        core_ = &core;
        pages_ = pages;
    }
    // The tune window follows every frame and every calibration change, whatever page is shown.
    void followTune(std::function<void()> frameShown, std::function<void()> calibrationChanged)
    {
        tuneFrame_ = std::move(frameShown);
        tuneCalibration_ = std::move(calibrationChanged);
    }
    // The config page's device name beside the port number.
    void showPortDevice();

    void showFrame() override;
    void showGaugesAgain() override;
    void showTroubleCodes(const TroubleCodeView& view) override;
    void showModeButtons(OperatingMode mode) override;
    void enablePortBox(bool enabled) override;
    void showBarometerHint(const std::string& hint) override;
    void settingsApplied() override;
    void calibrationChanged() override
    {
        if (tuneCalibration_)
            tuneCalibration_();
    }
    void showMessageWindow(const std::string& text, bool visible) override;
    void showTriggerCaption(std::string_view caption) override;
    void showPostTriggerSeconds(std::string_view seconds) override;
    void showLogName(std::string_view name) override;
    void showScroll(const ReviewScroll& scroll) override;
    void applyVisibility(const PageVisibility& visibility) override;

private:
    [[nodiscard]] int currentPage() const;

    MainWindow& window_;
    ConsoleCore* core_ = nullptr;
    Pages pages_;
    std::function<void()> tuneFrame_;
    std::function<void()> tuneCalibration_;
};

} // namespace th
