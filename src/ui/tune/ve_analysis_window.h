#pragma once

#include "tune/ve_analysis.h"

#include <QWidget>

#include <functional>

#include <span>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace th {

class TfrmTune;
class VeProposalOverlay;
struct TuneParts;

// "VE Analysis": the log in memory analysed against the calibration held, with its filters
// shown and adjustable; the proposal is drawn over the tune window's VE map, and "Apply the
// selection" gives the selected cells their proposed values as one undoable step of the map
// editor, written to the logger like any edit.
class VeAnalysisWindow final : public QWidget {
    Q_OBJECT
public:
    // records: the log in memory (whole 128-byte records), asked for at each analysis.
    using Records = std::function<std::span<const std::uint8_t>()>;

    VeAnalysisWindow(TfrmTune& tune, TuneParts& parts, Records records, const Settings& settings,
        QWidget* parent = nullptr);

    void analyse();
    void applySelection();
    void clear();

    [[nodiscard]] VeProposalOverlay& overlay() const { return *overlay_; }
    [[nodiscard]] QDoubleSpinBox* minWeightBox() const { return minWeight_; }
    [[nodiscard]] QPushButton* analyseButton() const { return analyse_; }
    [[nodiscard]] QPushButton* applyButton() const { return apply_; }
    [[nodiscard]] QLabel* summary() const { return summary_; }

private:
    [[nodiscard]] VeAnalysisOptions options() const;
    [[nodiscard]] QDoubleSpinBox* addBox(
        const QString& name, const QString& caption, double value, double max, int decimals);
    void buildButtons();

    TfrmTune& tune_;
    TuneParts& parts_;
    Records records_;
    const Settings& settings_;
    VeProposalOverlay* overlay_ = nullptr;
    QFormLayout* form_ = nullptr;
    QDoubleSpinBox* throttleRate_ = nullptr;
    QDoubleSpinBox* mapRate_ = nullptr;
    QDoubleSpinBox* minCoolant_ = nullptr;
    QDoubleSpinBox* minRpm_ = nullptr;
    QDoubleSpinBox* minWeight_ = nullptr;
    QCheckBox* skipEnrichment_ = nullptr;
    QCheckBox* skipFuelCut_ = nullptr;
    QPushButton* analyse_ = nullptr;
    QPushButton* apply_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace th
