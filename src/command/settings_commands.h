#pragma once

#include <array>

namespace th {

class Link;
class Session;
class SettingsFile;
struct Settings;
struct SettingsState;

// What follows a change on the config page: which value changes, which write follows, what
// the page shows afterwards.
class SettingsCommands {
public:
    struct Parts {
        Settings& settings;
        SettingsFile& settingsFile;
        SettingsState& settingsState;
        Session& session;
        Link& link;
    };

    explicit SettingsCommands(const Parts& parts);

    void AutoPortClicked(bool on);
    // Returns the port number the box must show (the search may move it).
    [[nodiscard]] int PortBoxChanged(int value);
    void AutoConnectClicked(bool on);
    void FrameRateOrSkipChanged(int rate, int skip);
    void AnalogSelectChanged(
        const std::array<int, 5>& sensors, const std::array<int, 5>& smoothing);
    void MafRangeClicked(int index);
    void WotSparkClicked(bool on);
    // The trigger group: held in memory, written with the other settings at exit.
    void TriggersChanged(bool tps, double tpsVolts, bool knock, double knockDegrees, bool codes,
        double recordSeconds);

    // The 1-based port number the port box stands on, and its device path where known.
    [[nodiscard]] int PortNumber() const;

private:
    Parts parts_;
};

// "Tune" is shown with the debug key TuneEnabled or the synthetic-airflow MAF range.
[[nodiscard]] bool TuneButtonVisible(const Settings& settings);

} // namespace th
