#pragma once

#include "settings/glancer_options.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QPushButton;

namespace th {

// TfrmGLC_Option, opened modally by "Glancer Options": six check boxes that set the dash
// display flags at once; closing the window in any way stores the options.
class GlancerOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // changed: run after a check box changed a flag; may be empty.
    GlancerOptionsDialog(Settings& settings, const SettingsFile& file,
        std::function<void()> changed = {}, QWidget* parent = nullptr);

    [[nodiscard]] QCheckBox* checkBox(std::size_t index) const { return boxes_.at(index); }
    [[nodiscard]] QPushButton* closeButton() const { return close_; }
    // Whether the options write of the last close reached the file.
    [[nodiscard]] bool lastWriteOk() const { return lastWriteOk_; }

    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildDisplayGroup();
    void FormActivate();

    GlancerOptions options_;
    std::function<void()> changed_;
    std::array<QCheckBox*, kGlancerOptionCount> boxes_{};
    QPushButton* close_ = nullptr;
    bool lastWriteOk_ = true;
};

} // namespace th
