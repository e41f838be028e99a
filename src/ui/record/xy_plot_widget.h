#pragma once

#include "record/xy_plot.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

namespace th {

// The X-Y view's plot: the core's points as small squares in their palette shades, the axes'
// labels and a colour bar. A left click asks the core which point lies under it.
class XyPlotWidget final : public QWidget, public XyView {
    Q_OBJECT
public:
    explicit XyPlotWidget(XyPlot& model, QWidget* parent = nullptr);
    ~XyPlotWidget() override;

    // XyView
    void pointsChanged() override;

    // Where the points are drawn, in widget coordinates.
    [[nodiscard]] QRect plotRect() const;
    // The centre of the point drawn for record, when it is drawn.
    [[nodiscard]] std::optional<QPoint> pointOf(std::uint32_t record) const;

    QSize sizeHint() const override { return {640, 480}; }
    QSize minimumSizeHint() const override { return {240, 180}; }

signals:
    void recordPicked(std::uint32_t record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void renderPoints(const QRect& plot);
    void drawAxes(QPainter& painter, const QRect& plot) const;
    void drawColourBar(QPainter& painter, const QRect& plot) const;

    XyPlot& model_;
    QImage image_;
    std::vector<XyPixel> pixels_;
    std::array<QRgb, kXyShades> shades_{};
};

} // namespace th
