#pragma once

#include <QGroupBox>

#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

// The config page's log file controls: the log name box Edit1, the comment label, Save, Load
// and the quick-save settings button.
class LogFileGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit LogFileGroup(QWidget* parent = nullptr);

    void setLogName(std::string_view name);
    void setCommentLabel(const QString& comment);

    [[nodiscard]] QLineEdit* logNameBox() const { return Edit1_; }
    [[nodiscard]] QLabel* commentLabel() const { return comment_; }
    [[nodiscard]] QPushButton* saveButton() const { return Button7_; }
    [[nodiscard]] QPushButton* loadButton() const { return Button6_; }
    [[nodiscard]] QPushButton* quickSaveButton() const { return quickSave_; }

private:
    QLineEdit* Edit1_ = nullptr;
    QLabel* comment_ = nullptr;
    QPushButton* Button7_ = nullptr;
    QPushButton* Button6_ = nullptr;
    QPushButton* quickSave_ = nullptr;
};

} // namespace th
