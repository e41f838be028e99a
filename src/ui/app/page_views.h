#pragma once

#include "record/session_view.h"

#include <functional>
#include <optional>

namespace th {

class ChildWindows;
class ConfigPage;
class DataPage;
class DataPageWidget;
class FrameDecoder;
class GaugePage;
class GraphPage;
class Link;
class MainWindow;
class SettingsCommands;
class TroubleCodesPage;
struct Settings;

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
        ChildWindows* windows = nullptr;
    };

    // The part of the core the pages show.
    struct Core {
        const FrameDecoder& decoder;
        const DataPage& dataPage;
        const Settings& settings;
        const SettingsCommands& settingsCommands;
        const Link& link;
    };

    explicit PageViews(MainWindow& window)
        : window_(window)
    {
    }
    void attach(const Core& core, const Pages& pages)
    {
        core_.emplace(core);
        pages_ = pages;
    }
    // The tune window follows every frame and every calibration change, whatever page is shown.
    void followTune(std::function<void()> frameShown, std::function<void()> calibrationChanged)
    {
        tuneFrame_ = std::move(frameShown);
        tuneCalibration_ = std::move(calibrationChanged);
    }
    // The config page's device name beside the port number.
    // Told when the markers change, so the charts and the list follow.
    void followMarkers(std::function<void()> changed) { markersChanged_ = std::move(changed); }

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
    void markersChanged() override
    {
        if (markersChanged_)
            markersChanged_();
    }

private:
    [[nodiscard]] int currentPage() const;

    MainWindow& window_;
    std::optional<Core> core_;
    Pages pages_;
    std::function<void()> tuneFrame_;
    std::function<void()> tuneCalibration_;
    std::function<void()> markersChanged_;
};

} // namespace th
