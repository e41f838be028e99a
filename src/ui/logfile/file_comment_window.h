#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace th {

// The file comment window (TfrmEnterFileComment): the user types the log comment before Save
// and Save Snapshot. Every change is passed on at once; OK or Enter closes it.
class FileCommentWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 75;

    explicit FileCommentWindow(QWidget* parent = nullptr);

    // Shows the comment with all of its text selected, window-modal, and returns at once;
    // closed runs when the window closes, however it closes.
    void ask(const QString& comment, std::function<void()> closed);

    [[nodiscard]] QLineEdit* commentBox() const { return editFileComment_; }
    [[nodiscard]] QPushButton* okButton() const { return ok_; }

signals:
    // editFileCommentChange: the text box changed.
    void commentChanged(const QString& text);

private:
    QLineEdit* editFileComment_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::function<void()> closed_;
};

} // namespace th
