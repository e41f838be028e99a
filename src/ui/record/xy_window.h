#pragma once

#include <QWidget>

#include <cstdint>

class QComboBox;

namespace th {

class XyPlot;
class XyPlotWidget;

// "X-Y view": any channel against any other for the records the review charts show (or the
// whole run), coloured by a third; beside the main window, not modal. The core builds the
// points only while the window is shown.
class XyWindow final : public QWidget {
    Q_OBJECT
public:
    explicit XyWindow(XyPlot& model, QWidget* parent = nullptr);

    [[nodiscard]] XyPlotWidget* plot() const { return plot_; }
    [[nodiscard]] QComboBox* xBox() const { return x_; }
    [[nodiscard]] QComboBox* yBox() const { return y_; }
    [[nodiscard]] QComboBox* colourBox() const { return colour_; }
    [[nodiscard]] QComboBox* intervalBox() const { return interval_; }

signals:
    void recordPicked(std::uint32_t record);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QComboBox* channelBox(const QString& name, int current);
    void axesChosen();

    XyPlot& model_;
    XyPlotWidget* plot_ = nullptr;
    QComboBox* x_ = nullptr;
    QComboBox* y_ = nullptr;
    QComboBox* colour_ = nullptr;
    QComboBox* interval_ = nullptr;
};

} // namespace th
