/*
 * A non-modal tool window that shows a connect's calibration difference text with three buttons.
 * Each button only relays its click as a signal; the window neither acts on the click nor hides
 * itself.
 */
#include "ui/tune/connect_difference_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

ConnectDifferenceWindow::ConnectDifferenceWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , count_(new QLabel(this))
    , keep_(new QPushButton(tr("Keep the logger's"), this))
    , send_(new QPushButton(tr("Send the console's"), this))
    , save_(new QPushButton(tr("Save both..."), this))
{
    setObjectName(QStringLiteral("frmConnectDifference"));
    setWindowTitle(tr("Calibration differs"));
    count_->setWordWrap(true);
    auto* hint = new QLabel(tr("The differing cells are highlighted in the maps; each shows both "
                               "values in its tooltip."),
        this);
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {keep_, send_, save_})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    connect(keep_, &QPushButton::clicked, this, &ConnectDifferenceWindow::keepRequested);
    connect(send_, &QPushButton::clicked, this, &ConnectDifferenceWindow::sendRequested);
    connect(save_, &QPushButton::clicked, this, &ConnectDifferenceWindow::saveRequested);
}

void ConnectDifferenceWindow::showDifference(const QString& text)
{
    count_->setText(text);
    // Resizes to fit the new text before showing. raise brings an already open window to the front
    // instead of leaving it behind the tune window.
    adjustSize();
    show();
    raise();
}

} // namespace th
