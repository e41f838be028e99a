#pragma once

#include <QGroupBox>
#include <QString>

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace th {

class ElidedLabel;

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
    // After a download: how many logs were saved and where; Open Folder then opens it.
    void showSaved(const QString& text, const QString& folder);

    [[nodiscard]] QPushButton* downloadButton() const { return btnDownloadLogs_; }
    [[nodiscard]] QPushButton* resetButton() const { return btnResetLogs_; }
    [[nodiscard]] QLabel* statusLabel() const { return lblLogStatus_; }
    [[nodiscard]] QProgressBar* progressBar() const { return pbLogDownload_; }
    [[nodiscard]] ElidedLabel* savedLabel() const { return savedLine_; }
    [[nodiscard]] QPushButton* openFolderButton() const { return openFolder_; }

signals:
    void Label10Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSavedLine(QGridLayout& grid);

    QPushButton* btnDownloadLogs_ = nullptr;
    QPushButton* btnResetLogs_ = nullptr;
    QLabel* Label10_ = nullptr;
    QLabel* lblLogStatus_ = nullptr;
    QProgressBar* pbLogDownload_ = nullptr;
    ElidedLabel* savedLine_ = nullptr;
    QPushButton* openFolder_ = nullptr;
    QString savedFolder_;
};

} // namespace th
