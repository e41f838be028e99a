#include "ui/app/qt_shell.h"

#include "platform/tone_player.h"
#include "ui/app/main_window.h"
#include "ui/link/link_indicator_panel.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

namespace th {

void QtShell::beep()
{
    QApplication::beep();
}

void QtShell::tone(int hz, int ms)
{
    tones_.tone(hz, ms);
}

void QtShell::messageBox(const std::string& text, const std::string& title)
{
    // Opened without an event loop of its own: a message raised from inside a tick or a wait
    // leaves polling going while the box is up.
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(title),
        QString::fromStdString(text), QMessageBox::Ok, &window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void QtShell::setStatusText(StatusPanel panel, const std::string& text)
{
    window_.setStatusText(static_cast<int>(panel), QString::fromStdString(text));
}

void QtShell::repaintLinkIndicator(LinkIndicator indicator)
{
    window_.linkPanel()->setIndicator(indicator);
}

void QtShell::setWindowTitle(const std::string& title)
{
    const QString text = QString::fromStdString(title);
    if (window_.windowTitle() != text)
        window_.setWindowTitle(text);
}

void QtShell::debugTrace(const std::string& line)
{
    qDebug().noquote() << QString::fromStdString(line);
}

} // namespace th
