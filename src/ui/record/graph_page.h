#pragma once

#include "record/chart_count.h"
#include "ui/record/chart_adapters.h"

#include <QWidget>

#include <array>
#include <memory>

class QPushButton;
class QScrollBar;

namespace th {

class MarkerPanel;
class NumericLabel;
class ReviewScroll;
class StripChart;

// "Graph": four strip charts RChart1...RChart4 with their read-outs, the converter slip
// read-out and the review scroll bar. It reports the mouse and the scroll bar; the charts'
// model decides what they mean.
class GraphPage : public QWidget {
    Q_OBJECT
public:
    explicit GraphPage(QWidget* parent = nullptr);
    ~GraphPage() override;

    [[nodiscard]] std::array<ChartView*, kChartCount> chartViews();
    [[nodiscard]] std::array<ChartReadout*, kChartCount> readouts();
    [[nodiscard]] StripChart* chart(int c) const { return charts_[static_cast<std::size_t>(c)]; }
    [[nodiscard]] NumericLabel* readout(int c) const
    {
        return labels_[static_cast<std::size_t>(c)];
    }
    [[nodiscard]] QScrollBar* scrollBar() const { return ScrollBar1_; }
    // Beside the scroll bar: the windows that compare runs and plot one channel on another.
    [[nodiscard]] QPushButton* compareButton() const { return compareButton_; }
    [[nodiscard]] QPushButton* xyButton() const { return xyButton_; }
    [[nodiscard]] MarkerPanel* markerPanel() const { return markerPanel_; }
    // Where the charts find their markers; refreshMarks draws them again (after a change).
    void setMarkSource(const ChartMarkSource& source);
    void refreshMarks();

    // The converter slip read-out "CS%".
    void showSlip(const QString& text);
    // The read-out and its caption are there only when a gear ratio is set.
    void showSlipField(bool shown);
    // Mirrors the review scroll bar's state without reporting it back as a move.
    void showScroll(const ReviewScroll& scroll);

signals:
    void chartMouse(int chart, Qt::MouseButton button, double x, QPoint globalPos);
    void cursorDragged(int chart, double x);
    void scrolled(int position);

private:
    QWidget* buildChartRow(int c);
    QWidget* buildScrollRow();

    std::array<StripChart*, kChartCount> charts_{};
    std::array<NumericLabel*, kChartCount> labels_{};
    std::array<std::unique_ptr<StripChartView>, kChartCount> views_;
    std::array<std::unique_ptr<NumericLabelReadout>, kChartCount> readouts_;
    NumericLabel* NumLabG2A_ = nullptr;
    QScrollBar* ScrollBar1_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    QPushButton* xyButton_ = nullptr;
    MarkerPanel* markerPanel_ = nullptr;
};

} // namespace th
