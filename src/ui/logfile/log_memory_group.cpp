#include "ui/logfile/log_memory_group.h"

#include "ui/app/elided_label.h"
#include "ui/app/tab_focus_button.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

namespace th {

namespace {

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

LogMemoryGroup::LogMemoryGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("GLC-G Internal Logging Settings"), parent)
{
    setObjectName(QStringLiteral("LogMemoryGroup"));
    btnDownloadLogs_ = MakeTabFocusButton(QStringLiteral("Download Logs"), "btnDownloadLogs", this);
    btnResetLogs_ = MakeTabFocusButton(QStringLiteral("Reset Logs"), "btnResetLogs", this);
    Label10_ = MakeLabel(QStringLiteral("Status"), "Label10", this);
    lblLogStatus_ = MakeLabel(QStringLiteral("--==--"), "lblLogStatus", this);
    // Room for "7936 frames, 255 logs" without the group changing width.
    lblLogStatus_->setMinimumWidth(
        lblLogStatus_->fontMetrics().horizontalAdvance(QStringLiteral("7936 frames, 255 logs")));
    pbLogDownload_ = new QProgressBar(this);
    pbLogDownload_->setObjectName(QStringLiteral("pbLogDownload"));
    // Its room is kept while it is hidden, so the page does not jump when a download starts.
    QSizePolicy keepRoom = pbLogDownload_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    pbLogDownload_->setSizePolicy(keepRoom);
    pbLogDownload_->hide();
    for (QLabel* label : {Label10_, lblLogStatus_})
        label->installEventFilter(this);

    // The buttons above the status and the bar: the group stands beside the log files.
    auto* grid = new QGridLayout(this);
    grid->addWidget(btnDownloadLogs_, 0, 0);
    grid->addWidget(btnResetLogs_, 0, 1);
    grid->addWidget(Label10_, 1, 0);
    grid->addWidget(lblLogStatus_, 1, 1);
    grid->addWidget(pbLogDownload_, 1, 2);
    grid->setColumnStretch(2, 1);
    buildSavedLine(*grid);
}

// Beside the status: where the last download went, with a button beside Reset that opens the
// folder. Neither takes room of its own, so the page keeps its size.
void LogMemoryGroup::buildSavedLine(QGridLayout& grid)
{
    savedLine_ = new ElidedLabel(this);
    savedLine_->setObjectName(QStringLiteral("lblLogSaved"));
    savedLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    openFolder_ = MakeTabFocusButton(QStringLiteral("Open Folder"), "btnOpenLogFolder", this);
    QSizePolicy keepRoom = openFolder_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    openFolder_->setSizePolicy(keepRoom);
    openFolder_->hide();
    grid.addWidget(openFolder_, 0, 2, Qt::AlignLeft);
    // In the progress bar's place, which is empty once a download is over.
    grid.addWidget(savedLine_, 1, 2);
    connect(openFolder_, &QPushButton::clicked, this,
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(savedFolder_)); });
}

void LogMemoryGroup::showSaved(const QString& text, const QString& folder)
{
    savedFolder_ = folder;
    savedLine_->setFullText(text);
    savedLine_->show();
    openFolder_->setVisible(!folder.isEmpty());
}

bool LogMemoryGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == Label10_ || watched == lblLogStatus_)) {
        emit Label10Click();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void LogMemoryGroup::setLogStatus(const QString& text)
{
    lblLogStatus_->setText(text);
}

void LogMemoryGroup::showProgress(int processed, int total)
{
    if (pbLogDownload_->maximum() != total)
        pbLogDownload_->setRange(0, total);
    pbLogDownload_->setValue(processed);
    if (pbLogDownload_->isHidden()) {
        savedLine_->hide();
        pbLogDownload_->show();
    }
}

void LogMemoryGroup::hideProgress()
{
    // Its room is kept while it is hidden, so the page does not jump when a download starts.
    QSizePolicy keepRoom = pbLogDownload_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    pbLogDownload_->setSizePolicy(keepRoom);
    pbLogDownload_->hide();
}

} // namespace th
