/*
 * Shows a text report in a non-modal dialog. Each showReport calls the report callback with the
 * check box's state, and its text replaces the window's contents. The Check again button runs
 * showReport once more.
 */
#include "ui/link/port_check_window.h"

#include "ui/app/qt_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

PortCheckWindow::PortCheckWindow(std::function<std::string(bool)> report, QWidget* parent)
    : QDialog(parent)
    , report_(std::move(report))
{
    setObjectName(QStringLiteral("PortCheckWindow"));
    setWindowTitle(QStringLiteral("Port check"));
    setModal(false);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    // A fixed-pitch font gives every character of a line the same width.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setMinimumSize(640, 360);
    // Opening a device raises its modem lines, which resets some boards: only when asked.
    openAll_ = new QCheckBox(QStringLiteral("Also open the devices the search skips"), this);
    openAll_->setObjectName(QStringLiteral("openAllDevices"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* again
        = buttons->addButton(QStringLiteral("Check again"), QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(openAll_);
    layout->addWidget(buttons);
    // Close has the reject role, so its click arrives as rejected. The dialog is only hidden, so
    // showReport can show it again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(again, &QPushButton::clicked, this, &PortCheckWindow::showReport);
}

void PortCheckWindow::showReport()
{
    // The report runs here, before the window is shown: a slow report delays the window.
    text_->setPlainText(ToQString(report_(openAll_->isChecked())));
    show();
    raise();
    activateWindow();
}

QString PortCheckWindow::reportText() const
{
    return text_->toPlainText();
}

} // namespace th
