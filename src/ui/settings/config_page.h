#pragma once

#include "frame/data_page.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace th {

class LogFileGroup;
class LogMemoryGroup;
class NumericLabel;
class TriggerGroup;
struct Settings;

// " F3  Config and Download": the port selection, the poll rate and the analog inputs.
// It shows settings and reports what the user changed; the controller applies it.
class ConfigPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigPage(QWidget* parent = nullptr);

    // Shows the settings without reporting them back as changes.
    void showSettings(const Settings& settings);
    void showVolts(const DataPage& page);
    void setPortDeviceName(const QString& name);
    void enablePortBox(bool enabled);

    QCheckBox* autoPortBox() const { return cbAutoPort_; }
    QSpinBox* portBox() const { return CSpinEdit1_; }
    QSpinBox* frameRateInput() const { return NumIO_FrameRate_; }
    QSpinBox* graphSkipInput() const { return Num_GraphSkip_; }
    QComboBox* sensorList(int input) const { return cbAnalog_[static_cast<std::size_t>(input)]; }
    QComboBox* smoothingList(int input) const { return cbAnFilt_[static_cast<std::size_t>(input)]; }
    QButtonGroup* mafRange() const { return mafRange_; }
    QCheckBox* wotSparkBox() const { return cbAnalogWOTSpark_; }
    TriggerGroup* triggerGroup() const { return GroupBox8_; }
    LogFileGroup* logFileGroup() const { return logFiles_; }
    LogMemoryGroup* logMemoryGroup() const { return logMemory_; }
    QPushButton* glancerOptionsButton() const { return bGLC_Option_; }
    QPushButton* adjustButton() const { return adjust_; }
    QPushButton* portCheckButton() const { return portCheck_; }

signals:
    void autoPortClicked(bool on);
    void portBoxChanged(int value);
    void autoConnectClicked(bool on);
    // Either the frame rate or the graph skip changed.
    void frameRateOrSkipChanged(int frameRate, int graphSkip);
    // One of the ten lists changed: all ten selections, input 1 first.
    void analogSelectChanged(std::array<int, 5> sensors, std::array<int, 5> smoothing);
    void mafRangeClicked(int index);
    void wotSparkClicked(bool on);

private:
    QWidget* buildPortGroup();
    QWidget* buildAnalogGroup();
    QWidget* buildMafGroup();
    void reportAnalogSelection();

    QCheckBox* cbAutoPort_ = nullptr;
    QSpinBox* CSpinEdit1_ = nullptr;
    QLabel* portDevice_ = nullptr;
    QCheckBox* cbAutoConnect_ = nullptr;
    QPushButton* portCheck_ = nullptr;
    QSpinBox* NumIO_FrameRate_ = nullptr;
    QSpinBox* Num_GraphSkip_ = nullptr;
    std::array<QComboBox*, 5> cbAnalog_{};
    std::array<QComboBox*, 5> cbAnFilt_{};
    std::array<NumericLabel*, 5> nlAnalog_{};
    QButtonGroup* mafRange_ = nullptr;
    QCheckBox* cbAnalogWOTSpark_ = nullptr;
    QPushButton* adjust_ = nullptr;
    QPushButton* bGLC_Option_ = nullptr;
    TriggerGroup* GroupBox8_ = nullptr;
    LogFileGroup* logFiles_ = nullptr;
    LogMemoryGroup* logMemory_ = nullptr;
};

} // namespace th
