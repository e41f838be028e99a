#pragma once

#include "record/run_compare.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace th {

class ChannelCatalogue;
class ChartModel;
class EventMarkers;
class FileChooser;

// "Compare runs": a second log loaded as a ghost under the review charts, its alignment on
// time zero, on a chosen time in each run or on a marker of each, and the compare cursors A and B
// with both runs' values and their differences, as the core reads them. Beside the main window, not
// modal.
class CompareWindow final : public QWidget {
    Q_OBJECT
public:
    using Chooser = std::function<FileChooser&()>;

    CompareWindow(RunCompare& compare, const ChartModel& charts, const ChannelCatalogue& catalogue,
        const EventMarkers& markers, Chooser chooser, QWidget* parent = nullptr);

    // Asks for a log, then loads it as the ghost.
    void chooseGhost();
    void loadGhost(const QString& path);
    void alignOnChosenTimes();
    void alignOnTimeZero();
    // The marker chosen in each run's list at the same time.
    void alignOnMarkers();
    // The compare cursor goes where the review cursor stands.
    void setCursorAtReview(CompareCursor which);
    void refresh();

    [[nodiscard]] QLabel* ghostLabel() const { return ghostLabel_; }
    [[nodiscard]] QLabel* message() const { return message_; }
    [[nodiscard]] QTableWidget* table() const { return table_; }
    [[nodiscard]] QDoubleSpinBox* mainTimeBox() const { return mainTime_; }
    [[nodiscard]] QDoubleSpinBox* ghostTimeBox() const { return ghostTime_; }
    [[nodiscard]] QComboBox* mainMarkerBox() const { return mainMarker_; }
    [[nodiscard]] QComboBox* ghostMarkerBox() const { return ghostMarker_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGhostRow();
    QWidget* buildAlignRow();
    QWidget* buildMarkerRow();
    QWidget* buildCursorRow();
    QPushButton* addButton(QWidget& row, const QString& name, const QString& text);
    void buildTable();

    RunCompare& compare_;
    const ChartModel& charts_;
    const ChannelCatalogue& catalogue_;
    const EventMarkers& markers_;
    Chooser chooser_;
    QLabel* ghostLabel_ = nullptr;
    QDoubleSpinBox* mainTime_ = nullptr;
    QDoubleSpinBox* ghostTime_ = nullptr;
    QComboBox* mainMarker_ = nullptr;
    QComboBox* ghostMarker_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace th
