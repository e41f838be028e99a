/*
 * Builds the tune window, the block-learn popup, the difference window and the VE analysis window,
 * and wires them to the console core. TransferGlue adapts the controller to the interfaces that
 * TuneTransfers reports through. Each frame shown drives the grid writes, the connect check and
 * the live view. Each calibration change reloads the window and may raise the difference window. A
 * one-second timer and the destructor keep the held calibration through keepHeld().
 */
#include "ui/tune/tune_controller.h"

#include "app/console_core.h"
#include "tune/block_learn.h"
#include "tune/tune_transfers.h"
#include "ui/app/console_controller.h"
#include "ui/app/file_chooser.h"
#include "ui/app/main_window.h"
#include "ui/dash/data_page_widget.h"
#include "ui/tune/connect_difference_window.h"
#include "ui/tune/map_workbench.h"
#include "ui/tune/param_adjust_form.h"
#include "ui/tune/tune_map_editor.h"
#include "ui/tune/tune_window.h"
#include "ui/tune/ve_analysis_window.h"
#include "widgets/numeric_label.h"

#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace th {

// What the calibration transfers reach in the window: its progress bar and refresh, the file
// dialogs, and the console's mode and Review command.
class TuneController::TransferGlue final : public TuneTransferView,
                                           public CalFileChooser,
                                           public TransferConsole {
public:
    TransferGlue(TuneController& owner, ConsoleCore& core)
        : owner_(owner)
        , core_(core)
    {
    }

    void setTransferProgress(int percent) override
    {
        owner_.tuneWindow_->setTransferProgress(percent);
    }
    void hideTransferProgress() override { owner_.tuneWindow_->hideTransferProgress(); }
    void reloadTuneWindow() override { owner_.tuneWindow_->calibrationReplaced(); }
    void showTuneWindow() override { owner_.showTuneWindow(); }
    void closeTuneWindow() override { owner_.closeTuneWindow(); }

    void chooseCalFile(const CalFileRequest& request, CalFileChosen chosen) override
    {
        FileDialogRequest dialog;
        // Any request mode other than Save opens a file.
        dialog.mode = request.mode == CalFileRequest::Mode::Save ? FileDialogRequest::Mode::Save
                                                                 : FileDialogRequest::Mode::Open;
        dialog.title = QString::fromStdString(request.title);
        dialog.initialName = QString::fromStdString(request.initialName);
        dialog.types = {
            {QString::fromStdString(request.filterCaption), QString::fromStdString(request.pattern),
                QString::fromStdString(request.defaultExtension)}};
        // A window-modal dialog on the tune window when it is up, without a nested event loop.
        QWidget& parent = owner_.tuneWindow_->isVisible()
            ? static_cast<QWidget&>(*owner_.tuneWindow_)
            : static_cast<QWidget&>(owner_.window_);
        // The chooser answers later through this callback, so chosen is moved into it; a cancelled
        // dialog reaches chosen as nullopt, and a choice reaches it as a filesystem path.
        chooser_.choose(parent, dialog, [chosen = std::move(chosen)](std::optional<FileChoice> c) {
            chosen(c ? std::optional(ToFsPath(c->path)) : std::nullopt);
        });
    }

    [[nodiscard]] bool polling() const override { return IsPolling(core_.session.mode()); }
    void reviewCommand() override { core_.session.ReviewCommand(); }

private:
    TuneController& owner_;
    ConsoleCore& core_;
    QtFileChooser chooser_;
};

// The tune window and the popup take the main window as their Qt parent, yet the destructor
// deletes them itself after unhooking everything that reaches them.
TuneController::TuneController(ConsoleCore& core, Shell& shell, MainWindow& window,
    ConsoleController& controller, QObject* parent)
    : QObject(parent)
    , core_(core)
    , window_(window)
    , controller_(controller)
    , parts_(core.link, core.calibration, shell)
    , tuneWindow_(new TfrmTune(parts_, &window))
    , paramAdj_(new TfrmParamAdjForm(parts_.writes, &window))
    , shell_(shell)
    , saveChooser_(std::make_unique<QtFileChooser>())
{
    // Only what the answer changed is shown again: a whole reload would also reset an entry the
    // user is typing into meanwhile.
    parts_.tuneLink.answerTo(
        parts_.writes, [this](TuneWrite write) { tuneWindow_->writeAnswered(write); });
    // Every edit sent to the logger marks the log where it went out.
    parts_.tuneLink.onEditSent([this](std::string_view what) {
        (void)core_.session.MarkEvent(MarkerKind::TuneEdit, what);
    });
    // The first hook runs on each frame shown and the second on each calibration change; the
    // destructor swaps both for empty hooks.
    controller.views().followTune(
        [this] {
            // The next row write of a map operation when its turn has come.
            parts_.gridWrites.frameShown();
            parts_.connectCheck.frameShown();
            tuneWindow_->changesMoved();
            tuneWindow_->showLive(core_.decoder.Decoded().tuneFeed, core_.session.frameOnDisplay());
        },
        [this] { calibrationChanged(); });
    controller.setTuneWindow(tuneWindow_, tuneWindow_->mapEditor());
    // The glue is built before the transfers, which take it once for each of the three interfaces
    // it implements; being declared first, it is also destroyed after them.
    glue_ = std::make_unique<TransferGlue>(*this, core);
    transfers_ = std::make_unique<TuneTransfers>(
        TuneTransfers::Parts{core.link, shell, core.calibration, *glue_, *glue_, *glue_});
    // This is the default hook; setTuneClick() may replace it or empty it, and the click handler
    // checks for the empty case.
    tuneClick_ = [this] { transfers_->btnTuneClick(); };
    connect(
        tuneWindow_, &TfrmTune::uploadRequested, this, [this] { transfers_->btnUploadCalClick(); });
    connect(tuneWindow_, &TfrmTune::downloadRequested, this, [this](bool fromPageSelection) {
        transfers_->btnDownloadCalClick(fromPageSelection
                ? TuneTransfers::DownloadFrom::PageSelection
                : TuneTransfers::DownloadFrom::Button);
    });
    connect(window.monitorButton(), &QAbstractButton::toggled, this, [this](bool polling) {
        if (!polling)
            parts_.gridWrites.pollingEnded();
    });
    connect(window.tuneButton(), &QPushButton::clicked, this, [this] {
        // The signal goes out before the hook runs, so listeners see the click even when the hook
        // is empty.
        emit tuneClicked();
        if (tuneClick_)
            tuneClick_();
    });
    buildDifference();
    if (DataPageWidget* data = controller.dataPage())
        connect(data, &DataPageWidget::blockLearnCellDoubleClicked, this,
            &TuneController::blockLearnCellDoubleClicked);
    buildVeAnalysis();
}

void TuneController::buildVeAnalysis()
{
    // The span is rebuilt on each call, so the analysis sees the log as it stands then, and only
    // whole records count: with 3 records, the span is the first 3 × kRecordSize bytes of the
    // store.
    const auto records = [this] {
        return std::span<const std::uint8_t>(core_.store.Bytes())
            .first(core_.store.RecordCount() * kRecordSize);
    };
    // Parented to the tune window, the analysis window is deleted with it.
    veAnalysis_ = new VeAnalysisWindow(*tuneWindow_, parts_, records, core_.settings, tuneWindow_);
    if (QMenu* menu = tuneWindow_->mapToolsButton()->menu())
        menu->addAction(tr("VE analysis..."), veAnalysis_, [this] {
            veAnalysis_->show();
            veAnalysis_->raise();
        });
}

TuneController::~TuneController()
{
    keepHeld();
    // A transfer still running would report to the window below.
    if (transfers_->running() && core_.link.jobRunning())
        core_.link.CancelJob();
    // The windows and hooks use the editor held here: they go first.
    controller_.views().followTune({}, {});
    // With the frame hooks already emptied, the controller drops its window pointers before the
    // deletes below; the difference and analysis windows are the tune window's children and go
    // with it.
    controller_.setTuneWindow(nullptr, nullptr);
    delete paramAdj_;
    delete tuneWindow_;
}

void TuneController::showTuneWindow()
{
    tuneWindow_->show();
    tuneWindow_->raise();
    tuneWindow_->activateWindow();
}

void TuneController::closeTuneWindow()
{
    tuneWindow_->close();
}

void TuneController::openWhenLoaded(TunePage page)
{
    // The page is only stored here: calibrationChanged() opens it on the next change that finds a
    // calibration loaded, even when one is loaded already.
    openOn_ = page;
}

void TuneController::setDataFolder(const std::filesystem::path& folder)
{
    parts_.kept.setFolder(folder);
}

void TuneController::buildDifference()
{
    difference_ = new ConnectDifferenceWindow(tuneWindow_);
    connect(difference_, &ConnectDifferenceWindow::keepRequested, this, [this] {
        parts_.connectCheck.keepLoggers();
        // Keep, send and a successful save all end in differenceChosen(), which hides this window
        // and reloads the tune window.
        differenceChosen();
    });
    connect(difference_, &ConnectDifferenceWindow::sendRequested, this, [this] {
        parts_.connectCheck.sendConsoles();
        differenceChosen();
    });
    connect(difference_, &ConnectDifferenceWindow::saveRequested, this, [this] {
        FileDialogRequest dialog;
        dialog.title = tr("Save both calibrations");
        dialog.initialName = QStringLiteral("CalFile.bin");
        dialog.types = {{tr("Calibration file"), QStringLiteral("*.bin"), QStringLiteral("bin")}};
        // A cancelled dialog gives nullopt and leaves the difference window open.
        saveChooser_->choose(*difference_, dialog, [this](std::optional<FileChoice> choice) {
            if (choice)
                saveBothTo(ToFsPath(choice->path));
        });
    });
    // The calibration held is kept (written when it changed) once a second and at the end.
    auto* keeper = new QTimer(this);
    connect(keeper, &QTimer::timeout, this, &TuneController::keepHeld);
    keeper->start(1000);
}

void TuneController::keepHeld()
{
    parts_.connectCheck.heldNow();
    // A failed write goes to the debug trace, not to a message box.
    const WriteResult written = parts_.kept.flush();
    if (!written.ok)
        shell_.debugTrace(written.Message());
}

void TuneController::calibrationChanged()
{
    tuneWindow_->calibrationReplaced();
    // A connect reads the logger's calibration while polling starts; loads and transfers
    // replace it outside polling.
    if (parts_.connectCheck.calibrationReplaced(IsPolling(core_.session.mode())))
        showDifference();
    else if (difference_->isVisible())
        differenceChosen();
    // The page opens once: clearing openOn_ stops later changes from reopening it.
    if (openOn_ && core_.calibration.calLoaded) {
        tuneWindow_->selectPage(*openOn_);
        openOn_.reset();
        showTuneWindow();
    }
}

void TuneController::showDifference()
{
    showTuneWindow();
    // Without a console image the workbench compares nothing, but the difference text is still
    // shown.
    if (const auto console = parts_.connectCheck.consoleImage())
        tuneWindow_->workbench().compareWithImage(*console, tr("the last held"));
    difference_->showDifference(QString::fromStdString(parts_.connectCheck.differenceText()));
}

void TuneController::differenceChosen()
{
    // Every way out of the difference view runs through here: the window hides, the workbench
    // stops comparing and the tune window reloads.
    difference_->hide();
    tuneWindow_->workbench().stopComparing();
    tuneWindow_->reloadTuneWindow();
}

void TuneController::saveBothTo(const std::filesystem::path& chosen)
{
    const auto [logger, console] = parts_.connectCheck.saveBoth(chosen);
    // The logger's result is checked before the console's: if both fail, only the logger's message
    // is shown, and the difference window stays open.
    for (const WriteResult& written : {logger, console}) {
        if (!written.ok) {
            shell_.messageBox(written.Message(), "Save both calibrations");
            return;
        }
    }
    differenceChosen();
}

void TuneController::blockLearnCellDoubleClicked(int cell)
{
    // Cell n maps to the nth field after BlmCell0 and to the nth address after the first
    // block-learn address: cell 2 reads BlmCell0 + 2 and is prepared with kFirstBlockLearnAddress
    // + 2.
    NumericLabel* label = controller_.dataPage()->field(
        static_cast<DataField>(static_cast<int>(DataField::BlmCell0) + cell));
    // The label's own background is kept so it can be put back when the popup finishes.
    const QColor background = label->valueBackground();
    label->setValueBackground(window_.palette().color(QPalette::Highlight));
    const int value = core_.decoder.Decoded().blockLearnCells[static_cast<std::size_t>(cell)];
    paramAdj_->prepare(value, kFirstBlockLearnAddress + cell, BlockLearnAtOffset(core_.settings));
    // The connection is single-shot, so each opening adds one handler that drops itself after
    // firing, and the label as context removes it if the label goes. The label then shows value():
    // the written value after a commit, or else the prepared one.
    connect(
        paramAdj_, &QDialog::finished, label,
        [this, label, background] {
            label->setValueBackground(background);
            label->setValueText(QString::number(paramAdj_->value()));
        },
        Qt::SingleShotConnection);
    paramAdj_->open();
}

} // namespace th
