#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace th {

// The difference a connect found between the logger's calibration and the one this console
// last held, beside the tune window (not modal): its count and the three ways on. The cells
// that differ are highlighted in the map; the choices are the core's.
class ConnectDifferenceWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ConnectDifferenceWindow(QWidget* parent = nullptr);

    void showDifference(const QString& text);
    [[nodiscard]] QLabel* countLabel() const { return count_; }
    [[nodiscard]] QPushButton* keepButton() const { return keep_; }
    [[nodiscard]] QPushButton* sendButton() const { return send_; }
    [[nodiscard]] QPushButton* saveButton() const { return save_; }

signals:
    void keepRequested();
    void sendRequested();
    void saveRequested();

private:
    QLabel* count_ = nullptr;
    QPushButton* keep_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace th
