#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace th {

// A strip chart: one line through given points over a dark plot, a value axis with a dotted
// grid, a caption and a vertical cursor line the user can drag. It draws what it is given and
// keeps no history; the owner decides what the points mean.
//
// Redraws are cheap: the line is one drawPolyline over a buffer sized once, and every text
// (axis labels, caption) is laid out only when ranges, decimals, fonts or the size change.
class StripChart : public QWidget {
    Q_OBJECT
public:
    // Points a line holds without growing its buffers (one live ring).
    static constexpr int kReservedPoints = 400;

    explicit StripChart(QWidget* parent = nullptr);

    void setXRange(double lo, double hi);
    void setYRange(double bottom, double top);
    // One line through (x0 + i, values[i]) for i = 0 .. n - 1; replaces the previous line.
    void setLine(const float* values, int n, double x0);
    void clearLine();
    void setPenColor(const QColor& colour);
    // Text at 70, 20 pixels right and down from the plot's top left corner.
    void setCaption(const QString& caption);
    // Dotted horizontal grid lines every `spacing` value units, counted from the bottom;
    // 0 or less draws none.
    void setGridSpacing(double spacing);
    void setAxisDecimals(int decimals);
    void setCursorVisible(bool visible);
    void setCursorX(double x);
    // When off, the chart ignores mouse buttons and drags.
    void setMouseEnabled(bool enabled);
    // A second run's line through (x0 + i, values[i]), drawn dimmed under the line; a NaN
    // value leaves a gap.
    void setGhostLine(const float* values, int n, double x0);
    void clearGhostLine();
    // Two labelled vertical lines, A and B; none hides one.
    void setCompareCursors(std::optional<double> a, std::optional<double> b);

    // Labelled vertical lines at chart x positions (event markers); those outside the x range
    // are not drawn.
    struct Mark {
        double x = 0.0;
        QString label;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    void setMarks(std::vector<Mark> marks);
    [[nodiscard]] const std::vector<Mark>& marks() const { return marks_; }

    [[nodiscard]] double xLow() const { return xLo_; }
    [[nodiscard]] double xHigh() const { return xHi_; }
    [[nodiscard]] double yBottom() const { return yBottom_; }
    [[nodiscard]] double yTop() const { return yTop_; }
    [[nodiscard]] QColor penColor() const { return penColour_; }
    [[nodiscard]] QString caption() const { return caption_; }
    [[nodiscard]] double gridSpacing() const { return gridSpacing_; }
    [[nodiscard]] int axisDecimals() const { return axisDecimals_; }
    [[nodiscard]] double cursorX() const { return cursorX_; }
    [[nodiscard]] bool cursorVisible() const { return cursorVisible_; }
    [[nodiscard]] bool mouseEnabled() const { return mouseEnabled_; }
    [[nodiscard]] int pointCount() const { return count_; }
    // The x of the line's first point.
    [[nodiscard]] double lineStart() const { return x0_; }
    [[nodiscard]] float pointValue(int i) const
    {
        return i >= 0 && i < count_ ? values_[static_cast<size_t>(i)] : 0.0f;
    }
    [[nodiscard]] int gridLineCount() const;
    [[nodiscard]] int ghostPointCount() const { return ghostCount_; }
    [[nodiscard]] double ghostStart() const { return ghostX0_; }
    [[nodiscard]] float ghostValue(int i) const
    {
        return i >= 0 && i < ghostCount_ ? ghostValues_[static_cast<size_t>(i)] : 0.0f;
    }
    [[nodiscard]] QColor ghostColor() const;
    [[nodiscard]] std::optional<double> compareCursorA() const { return compareA_; }
    [[nodiscard]] std::optional<double> compareCursorB() const { return compareB_; }

    // The plot area in widget coordinates, and the mappings between chart units and widget
    // pixels. Positions outside the plot map to values outside the ranges.
    [[nodiscard]] QRect plotRect() const;
    [[nodiscard]] double toChartX(double px) const;
    [[nodiscard]] double toChartY(double py) const;
    [[nodiscard]] double toPixelX(double x) const;
    [[nodiscard]] double toPixelY(double y) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A mouse button went down over the chart, at (x, y) in chart units.
    void mouseClicked(Qt::MouseButton button, double x, double y, QPoint globalPos);
    // The left button drags the visible cursor; x is where it now stands.
    void cursorDragged(double x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Label {
        QPointF at;
        QStaticText text;
    };

    void invalidateLayout();
    void ensureLayout() const;
    void layoutValueAxis() const;
    void layoutTimeAxis() const;
    void addLabel(std::vector<Label>& labels, const QString& text) const;
    void drawFrame(QPainter& painter) const;
    void drawGrid(QPainter& painter) const;
    void drawLabels(QPainter& painter) const;
    void renderBackdrop() const;
    void renderCaption() const;
    // The rows of the plot the line passes through, and those the anti-aliasing touches.
    [[nodiscard]] QRect lineBand() const;
    void drawLine(QPainter& painter);
    void drawCursor(QPainter& painter) const;
    void drawGhost(QPainter& painter);
    void drawCompareCursors(QPainter& painter) const;
    void drawMarks(QPainter& painter) const;

    double xLo_ = 0.0;
    double xHi_ = 400.0;
    double yBottom_ = 0.0;
    double yTop_ = 100.0;
    double gridSpacing_ = 0.0;
    int axisDecimals_ = 0;
    QColor penColour_;
    QString caption_;
    double cursorX_ = 0.0;
    bool cursorVisible_ = false;
    bool mouseEnabled_ = true;
    bool dragging_ = false;

    std::vector<float> values_;
    std::vector<QPointF> points_;
    int count_ = 0;
    double x0_ = 0.0;
    std::vector<Mark> marks_;

    std::vector<float> ghostValues_;
    std::vector<QPointF> ghostPoints_;
    int ghostCount_ = 0;
    double ghostX0_ = 0.0;
    std::optional<double> compareA_;
    std::optional<double> compareB_;

    // More grid lines than this are not drawn: the spacing is too fine to read.
    static constexpr int kMaxGridLines = 64;

    // Layout cache, rebuilt lazily from the ranges, decimals, fonts and size.
    mutable bool layoutValid_ = false;
    mutable QSize layoutSize_;
    mutable QRect plot_;
    mutable QFont labelFont_;
    mutable QFont captionFont_;
    mutable QStaticText captionText_;
    mutable std::vector<double> gridY_;
    mutable std::vector<Label> valueLabels_;
    mutable std::vector<Label> timeLabels_;
    mutable std::vector<double> timeTicks_;
    mutable QPixmap backdrop_;
    mutable bool backdropValid_ = false;
    mutable QPixmap captionImage_;
    mutable QPoint captionAt_;
};

} // namespace th
