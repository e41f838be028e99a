#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace th {

// "F1 Help": the keyboard shortcuts and the about / update / reflash buttons.
class HelpPage : public QWidget {
    Q_OBJECT
public:
    explicit HelpPage(QWidget* parent = nullptr);

    QPushButton* aboutButton() const { return btnAbout_; }
    QPushButton* reflashButton() const { return btnReflash_; }
    // The Ctrl-B line's hint shows the barometer in force.
    void setBarometerHint(const QString& hint);

private:
    QPushButton* btnAbout_ = nullptr;
    QPushButton* btnCheckUpdate_ = nullptr;
    QPushButton* btnReflash_ = nullptr;
    QLabel* ctrlBLine_ = nullptr;
};

} // namespace th
