/*
 * Builds a tool window whose spin boxes and check boxes hold the VE analysis filters, seeded from
 * a default VeAnalysisOptions. Analysing reads the calibration block and the log records afresh,
 * runs VeAnalysis with the options read from the controls, shows the counts and hands the proposal
 * to the overlay drawn on the tune window's map editor. Applying turns the map editor's selection
 * into a GridEdit and pushes it as one command on the workbench's undo stack, so it is undone like
 * any map edit. Clear drops the proposal and disables Apply again.
 */
#include "ui/tune/ve_analysis_window.h"

#include "tune/tune_parts.h"
#include "tune/ve_table_text.h"
#include "ui/app/accessible_names.h"
#include "ui/tune/grid_edit_command.h"
#include "ui/tune/map_workbench.h"
#include "ui/tune/tune_grid_models.h"
#include "ui/tune/tune_map_editor.h"
#include "ui/tune/tune_window.h"
#include "ui/tune/ve_proposal_overlay.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

// The overlay is parented to the map editor's viewport, not to this window, so Qt's parent
// ownership ties it to the map; this window itself is a Qt::Tool window.
VeAnalysisWindow::VeAnalysisWindow(
    TfrmTune& tune, TuneParts& parts, Records records, const Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , tune_(tune)
    , parts_(parts)
    , records_(std::move(records))
    , settings_(settings)
    , overlay_(new VeProposalOverlay(*tune.mapEditor()))
{
    setObjectName(QStringLiteral("frmVeAnalysis"));
    setWindowTitle(tr("VE Analysis"));
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    form_ = new QFormLayout;
    layout->addLayout(form_);
    // Every control starts at a default-constructed VeAnalysisOptions, so an analysis run before
    // any change uses exactly those defaults.
    const VeAnalysisOptions defaults;
    const VeFilters& f = defaults.filters;
    throttleRate_ = addBox(
        QStringLiteral("sbVeTpsRate"), tr("Max throttle rate (V/s)"), f.maxThrottleRate, 100, 2);
    mapRate_
        = addBox(QStringLiteral("sbVeMapRate"), tr("Max MAP rate (kPa/s)"), f.maxMapRate, 1000, 1);
    minCoolant_
        = addBox(QStringLiteral("sbVeCoolant"), tr("Min coolant (DegF)"), f.minCoolant, 300, 0);
    minRpm_ = addBox(QStringLiteral("sbVeMinRpm"), tr("Min RPM"), f.minRpm, 10000, 0);
    minWeight_ = addBox(
        QStringLiteral("sbVeMinWeight"), tr("Min weight (records)"), defaults.minWeight, 100000, 1);
    skipEnrichment_ = new QCheckBox(tr("Leave out power enrichment"), this);
    skipEnrichment_->setChecked(f.skipPowerEnrichment);
    skipFuelCut_ = new QCheckBox(tr("Leave out fuel cut"), this);
    skipFuelCut_->setChecked(f.skipFuelCut);
    form_->addRow(skipEnrichment_);
    form_->addRow(skipFuelCut_);
    buildButtons();
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblVeSummary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    NameUnnamedControls(*this);
}

QDoubleSpinBox* VeAnalysisWindow::addBox(
    const QString& name, const QString& caption, double value, double max, int decimals)
{
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setDecimals(decimals);
    // A whole-number box whose maximum exceeds 1000 is floored at zero, and every other box runs
    // from -max to max: Min RPM (10000, no decimals) gets 0 to 10000, Min coolant (300, no
    // decimals) gets -300 to 300, and Min weight (100000, one decimal) keeps -100000 to 100000.
    box->setRange(decimals == 0 && max > 1000 ? 0 : -max, max);
    // The value is set after the range so that it is clamped to the new range, not to the spin
    // box's default range of 0 to 99.99.
    box->setValue(value);
    form_->addRow(caption, box);
    return box;
}

void VeAnalysisWindow::buildButtons()
{
    auto* row = new QHBoxLayout;
    analyse_ = new QPushButton(tr("Analyse the log"), this);
    analyse_->setObjectName(QStringLiteral("btnVeAnalyse"));
    apply_ = new QPushButton(tr("Apply the selection"), this);
    apply_->setObjectName(QStringLiteral("btnVeApply"));
    // Stays disabled until an analysis yields at least one adjusted cell.
    apply_->setEnabled(false);
    auto* clearButton = new QPushButton(tr("Clear"), this);
    clearButton->setObjectName(QStringLiteral("btnVeClear"));
    row->addWidget(analyse_);
    row->addWidget(apply_);
    row->addWidget(clearButton);
    // The layout is the QVBoxLayout made in the constructor, so this must run after it; being
    // called before the summary is added puts the button row between the form and the summary.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(analyse_, &QPushButton::clicked, this, &VeAnalysisWindow::analyse);
    connect(apply_, &QPushButton::clicked, this, &VeAnalysisWindow::applySelection);
    connect(clearButton, &QPushButton::clicked, this, &VeAnalysisWindow::clear);
}

// Reads every control at call time, so each analysis uses what the boxes show at that moment.
VeAnalysisOptions VeAnalysisWindow::options() const
{
    VeAnalysisOptions o;
    o.filters.maxThrottleRate = throttleRate_->value();
    o.filters.maxMapRate = mapRate_->value();
    o.filters.minCoolant = minCoolant_->value();
    o.filters.minRpm = minRpm_->value();
    o.filters.skipPowerEnrichment = skipEnrichment_->isChecked();
    o.filters.skipFuelCut = skipFuelCut_->isChecked();
    o.minWeight = minWeight_->value();
    return o;
}

void VeAnalysisWindow::analyse()
{
    // The image is built from the calibration block at each call, so an analysis sees edits made
    // since the previous one.
    const CalImage image(parts_.calibration.calBlock.data(), kCalImageSize);
    VeAnalysis analysis(image, options());
    // The records are asked for again at every analysis, so a log that grew since the last one is
    // analysed whole.
    analysis.addLog(records_(), settings_);
    VeProposal proposal = analysis.proposal();
    summary_->setText(QString::fromStdString(VeCountsText(proposal)));
    adjustSize(); // the summary wraps over as many lines as it needs
    // A proposal whose cells all lack enough weight is still drawn, but Apply stays disabled since
    // it would change nothing.
    apply_->setEnabled(proposal.adjustedCount() > 0);
    // Moved only after the summary and the adjusted count have been read from it.
    overlay_->setProposal(std::move(proposal));
}

void VeAnalysisWindow::applySelection()
{
    MapEditor& map = *tune_.mapEditor();
    const auto selection = map.displaySelection();
    // Returns quietly with no proposal, with no selection, or when the editor shows a map other
    // than number 0, the one the overlay draws on.
    if (!overlay_->proposal() || map.number() != 0 || !selection)
        return;
    // The display selection's coordinates are one more than the grid's: a selection from (1,1) to
    // (3,4) becomes the grid rectangle (0,0) to (2,3).
    const GridRect rect{
        selection->top - 1, selection->left - 1, selection->bottom - 1, selection->right - 1};
    const CalImage image(parts_.calibration.calBlock.data(), kCalImageSize);
    const GridEdit edit = VeProposalEdit(*overlay_->proposal(), image, rect);
    // A selection holding no adjusted cell gives an empty edit, and nothing is pushed, so the undo
    // stack never gets an empty step.
    if (edit.empty())
        return;
    // The cast yields null for a model that is not a MapGridModel; the command's callback checks
    // this before refreshing.
    auto* model = qobject_cast<MapGridModel*>(map.model());
    tune_.workbench().undoStack().push(
        new GridEditCommand(tr("Apply the VE proposal"), edit, parts_.gridWrites, [model] {
            if (model)
                model->refresh();
        }));
}

void VeAnalysisWindow::clear()
{
    // An empty proposal also hides the overlay, so the map shows through unmarked.
    overlay_->setProposal(std::nullopt);
    summary_->clear();
    apply_->setEnabled(false);
}

} // namespace th
