/*
 * Builds the X-Y view's tool window: three channel lists and a record-interval list above the plot
 * widget, each passing the user's choice to the shared XyPlot core. The axis lists all go through
 * axesChosen, which sends the three current indices together. The plot's record picks are
 * re-emitted as the window's own signal, and showing or hiding the window switches the core active
 * or inactive.
 */
#include "ui/record/xy_window.h"

#include "record/xy_plot.h"
#include "ui/app/accessible_names.h"
#include "ui/app/qt_text.h"
#include "ui/record/xy_plot_widget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace th {

XyWindow::XyWindow(XyPlot& model, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , model_(model)
{
    setObjectName(QStringLiteral("frmXyView"));
    setWindowTitle(tr("X-Y view"));
    auto* layout = new QVBoxLayout(this);
    auto* choices = new QHBoxLayout;
    const XyAxes& axes = model_.Axes();
    x_ = channelBox(QStringLiteral("cbXyX"), axes.x);
    y_ = channelBox(QStringLiteral("cbXyY"), axes.y);
    colour_ = channelBox(QStringLiteral("cbXyColour"), axes.colour);
    interval_ = new QComboBox(this);
    interval_->setObjectName(QStringLiteral("cbXyRecords"));
    interval_->addItems({tr("Records on the charts"), tr("Whole run")});
    interval_->setAccessibleName(tr("Records"));
    for (auto [caption, box] : {std::pair{tr("X"), x_}, std::pair{tr("Y"), y_},
             std::pair{tr("Colour"), colour_}, std::pair{tr("Records"), interval_}}) {
        auto* form = new QFormLayout;
        form->addRow(caption, box);
        choices->addLayout(form);
    }
    layout->addLayout(choices);
    plot_ = new XyPlotWidget(model_, this);
    layout->addWidget(plot_, 1);
    for (QComboBox* box : {x_, y_, colour_})
        connect(box, &QComboBox::currentIndexChanged, this, &XyWindow::axesChosen);
    connect(interval_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 ("Records on the charts") gives Visible and index 1 gives WholeRun, following
        // the order of the items added above.
        model_.SetInterval(index == 1 ? XyInterval::WholeRun : XyInterval::Visible);
    });
    connect(plot_, &XyPlotWidget::recordPicked, this, &XyWindow::recordPicked);
    NameUnnamedControls(*this);
}

QComboBox* XyWindow::channelBox(const QString& name, int current)
{
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    // Every list holds the channels in index order, so a list's current index is the channel
    // number handed to SetAxes.
    for (int channel = 0; channel < kXyChannelCount; ++channel)
        box->addItem(ToQString(model_.ChannelName(channel)));
    box->setCurrentIndex(current);
    return box;
}

void XyWindow::axesChosen()
{
    // All three axes are sent on every change, even when only one list moved.
    model_.SetAxes({x_->currentIndex(), y_->currentIndex(), colour_->currentIndex()});
}

void XyWindow::showEvent(QShowEvent* event)
{
    model_.SetActive(true);
    QWidget::showEvent(event);
}

void XyWindow::hideEvent(QHideEvent* event)
{
    model_.SetActive(false);
    QWidget::hideEvent(event);
}

} // namespace th
