#pragma once

#include "settings/analog_adjust.h"

#include <QDialog>

#include <array>
#include <functional>

class QPushButton;

namespace th {

class NumericInput;

// TfrmAnalogAdjust, opened modally by "Adjust": the analog offsets, the ECM reference voltage
// and the converter-slip gear ratios. An input turns red when clicked or typed into; Enter
// takes all nine values and applies them; closing in any way also writes them.
class AnalogAdjustDialog : public QDialog {
    Q_OBJECT
public:
    // applied: the display side of applying the settings (analog and gauge set-up, the
    // converter-slip field), run after every Enter and close; may be empty.
    AnalogAdjustDialog(Settings& settings, SettingsState& state, const SettingsFile& file,
        std::function<void()> applied = {}, QWidget* parent = nullptr);

    [[nodiscard]] NumericInput* input(std::size_t index) const { return inputs_.at(index); }
    [[nodiscard]] QPushButton* closeButton() const { return close_; }
    [[nodiscard]] const AnalogAdjust& model() const { return adjust_; }
    // Whether the analog adjustment write of the last close reached the file.
    [[nodiscard]] bool lastWriteOk() const { return lastWriteOk_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildInputs();
    void markChanged(std::size_t index);
    void takeTypedText();
    void Enter();
    void showModel();
    [[nodiscard]] int indexOf(const QObject* object) const;

    AnalogAdjust adjust_;
    std::array<NumericInput*, kAdjustedInputCount> inputs_{};
    QPushButton* close_ = nullptr;
    bool lastWriteOk_ = true;
};

} // namespace th
