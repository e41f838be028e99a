#pragma once

#include <QGroupBox>

#include <string>
#include <string_view>

class QCheckBox;
class QLabel;

namespace th {

class NumericInput;
struct TriggerSettings;

// The recording triggers, GroupBox8 of the config page. It shows the trigger settings and
// reports every change; the caption shows whether the triggers hold.
class TriggerGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TriggerGroup(QWidget* parent = nullptr);
    ~TriggerGroup() override;

    void showSettings(const TriggerSettings& triggers);
    void setTriggerCaption(std::string_view caption);
    void setPostTriggerSeconds(std::string_view seconds);

    [[nodiscard]] QCheckBox* tpsBox() const { return cbTriggerTPS_; }
    [[nodiscard]] NumericInput* tpsInput() const { return numTPSTriggerValue_; }
    [[nodiscard]] QCheckBox* knockBox() const { return cbKnockTriggerLevel_; }
    [[nodiscard]] NumericInput* knockInput() const { return numKNRTriggerValue_; }
    [[nodiscard]] QCheckBox* codeBox() const { return cbNewDTCTrig_; }
    [[nodiscard]] NumericInput* recordTimeInput() const { return numRecordTime_; }
    [[nodiscard]] QLabel* postTriggerLabel() const { return Label8_; }

signals:
    // Any of the six controls changed: all of them as they stand.
    void triggersChanged(bool tps, double tpsVolts, bool knock, double knockDegrees, bool codes,
        double recordSeconds);

private:
    NumericInput* makeInput(const char* name, double min, double max, int decimals);
    void report();

    QCheckBox* cbTriggerTPS_ = nullptr;
    NumericInput* numTPSTriggerValue_ = nullptr;
    QCheckBox* cbKnockTriggerLevel_ = nullptr;
    NumericInput* numKNRTriggerValue_ = nullptr;
    QCheckBox* cbNewDTCTrig_ = nullptr;
    NumericInput* numRecordTime_ = nullptr;
    QLabel* Label8_ = nullptr;
    std::string_view shownCaption_;
    std::string shownSeconds_;
};

} // namespace th
