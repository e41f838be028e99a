#pragma once

#include <QGroupBox>

class QLabel;
class QProgressBar;
class QPushButton;

namespace th {

// "GLC-G Internal Logging Settings" on the config page: the logger's own log memory, with
// Download and Reset, the directory's status text and the progress bar of a running download
// or reset. Clicking "Status" or the status text reads the directory again.
class LogMemoryGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit LogMemoryGroup(QWidget* parent = nullptr);

    void setLogStatus(const QString& text);
    // Shows the bar at processed of total.
    void showProgress(int processed, int total);
    void hideProgress();

    [[nodiscard]] QPushButton* downloadButton() const { return btnDownloadLogs_; }
    [[nodiscard]] QPushButton* resetButton() const { return btnResetLogs_; }
    [[nodiscard]] QLabel* statusLabel() const { return lblLogStatus_; }
    [[nodiscard]] QProgressBar* progressBar() const { return pbLogDownload_; }

signals:
    void Label10Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* btnDownloadLogs_ = nullptr;
    QPushButton* btnResetLogs_ = nullptr;
    QLabel* Label10_ = nullptr;
    QLabel* lblLogStatus_ = nullptr;
    QProgressBar* pbLogDownload_ = nullptr;
};

} // namespace th
