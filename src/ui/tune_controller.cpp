/*
 * Wires the tune window and the parameter adjust dialog into the console. It owns TuneParts built
 * over the link, the calibration and the shell, creates both windows as children of the main
 * window, and routes live frames, reloads and answered writes into the tune window. openWhenLoaded
 * defers opening on a page until a reload finds a calibration loaded. The destructor unhooks the
 * views and the controller and deletes the windows itself, since both refer to parts_.
 */
#include "ui/tune_controller.h"

#include "app/console_core.h"
#include "tune/block_learn.h"
#include "ui/console_controller.h"
#include "ui/data_page_widget.h"
#include "ui/main_window.h"
#include "ui/param_adjust_form.h"
#include "ui/tune_map_editor.h"
#include "ui/tune_window.h"
#include "widgets/numeric_label.h"

#include <QPalette>
#include <QPushButton>

namespace th {

TuneController::TuneController(ConsoleCore& core, Shell& shell, MainWindow& window,
    ConsoleController& controller, QObject* parent)
    : QObject(parent)
    , core_(core)
    , window_(window)
    , controller_(controller)
    , parts_(core.link, core.calibration, shell)
    , tuneWindow_(new TfrmTune(parts_.editor, parts_.writes, &window))
    , paramAdj_(new TfrmParamAdjForm(parts_.writes, &window))
{
    // Only what the answer changed is shown again: a whole reload would also reset an entry the
    // user is typing into meanwhile.
    parts_.tuneLink.answerTo(
        parts_.writes, [this](TuneWrite write) { tuneWindow_->writeAnswered(write); });
    // The first hook runs with each live frame and the second with each reload.
    controller.views().followTune(
        [this] {
            tuneWindow_->showLive(core_.decoder.Decoded().tuneFeed, core_.link.frameOnDisplay());
        },
        [this] {
            tuneWindow_->reloadTuneWindow();
            // A request made while no calibration is loaded survives every reload until one finds
            // it loaded; only then is it opened and cleared.
            if (openOn_ && core_.calibration.calLoaded) {
                tuneWindow_->selectPage(*openOn_);
                openOn_.reset();
                showTuneWindow();
            }
        });
    controller.setTuneWindow(tuneWindow_, tuneWindow_->mapEditor());
    // A replaceable hook: by default a click opens the window only while a calibration is loaded,
    // and tuneClicked is emitted before it in every case.
    tuneClick_ = [this] {
        if (core_.calibration.calLoaded)
            showTuneWindow();
    };
    connect(window.tuneButton(), &QPushButton::clicked, this, [this] {
        emit tuneClicked();
        // Checked because the hook may have been set empty.
        if (tuneClick_)
            tuneClick_();
    });
    if (DataPageWidget* data = controller.dataPage())
        connect(data, &DataPageWidget::blockLearnCellDoubleClicked, this,
            &TuneController::blockLearnCellDoubleClicked);
}

TuneController::~TuneController()
{
    // The windows and hooks use the editor held here: they go first.
    controller_.views().followTune({}, {});
    controller_.setTuneWindow(nullptr, nullptr);
    // Deleted here, not left to the main window, because the destructor body runs before parts_ is
    // destroyed and the windows refer to it.
    delete paramAdj_;
    delete tuneWindow_;
}

void TuneController::showTuneWindow()
{
    tuneWindow_->show();
    tuneWindow_->raise();
    tuneWindow_->activateWindow();
}

void TuneController::openWhenLoaded(TunePage page)
{
    openOn_ = page;
}

void TuneController::blockLearnCellDoubleClicked(int cell)
{
    // The signal is connected only when a data page exists, so dataPage() is non-null here; cell 3
    // maps to the field BlmCell0 + 3.
    NumericLabel* label = controller_.dataPage()->field(
        static_cast<DataField>(static_cast<int>(DataField::BlmCell0) + cell));
    // The old background is kept so it can be restored when the dialog closes; meanwhile the label
    // shows the highlight colour.
    const QColor background = label->valueBackground();
    label->setValueBackground(window_.palette().color(QPalette::Highlight));
    const int value = core_.decoder.Decoded().blockLearnCells[static_cast<std::size_t>(cell)];
    paramAdj_->prepare(value, kFirstBlockLearnAddress + cell, BlockLearnAtOffset(core_.settings));
    // Single-shot, so each double click's restore runs once and does not pile up on the reused
    // dialog; with the label as context, the connection goes if the label is destroyed first. It
    // restores the colour and shows the dialog's value whatever the result.
    connect(
        paramAdj_, &QDialog::finished, label,
        [this, label, background] {
            label->setValueBackground(background);
            label->setValueText(QString::number(paramAdj_->value()));
        },
        Qt::SingleShotConnection);
    // open() returns at once; the finished connection does the rest.
    paramAdj_->open();
}

} // namespace th
