#pragma once

#include "widgets/face_text_layout.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace th {

// A round needle meter: bezel, face in the background colour, coloured scale bands, ticks and
// numbers on a 270 degree scale, and a needle with a hub. The owner writes its own texts on the
// face through the face callback, which runs after each paint.
//
// Everything but the needle is drawn into cached pixmaps at the screen's pixel density, and a
// moving needle repaints only where it was and where it goes: a copy of that part of the dial
// and one or two plain fills. An owner that changes a text asks for its area with update(rect).
class NeedleGauge : public QWidget {
    Q_OBJECT
public:
    struct Band {
        double start = 0.0;
        double end = 0.0;
        QColor colour;
        friend bool operator==(const Band&, const Band&) = default;
    };
    // Writes the owner's texts on the face. dirty is the part of the gauge being painted: what
    // lies wholly outside it need not be drawn.
    using FaceCallback
        = std::function<void(QPainter&, QPointF centre, double radius, const QRegion& dirty)>;

    // The scale runs clockwise over 270 degrees, from the lower left (minimum) to the lower
    // right (maximum), with the gap at the bottom.
    static constexpr double kStartAngle = 225.0;
    static constexpr double kSweep = 270.0;
    // In outer radii: where the major ticks end inside, and the hub's radius.
    static constexpr double kTickInner = 0.71;
    static constexpr double kHubShare = 0.085;

    explicit NeedleGauge(QWidget* parent = nullptr);

    void setRange(double min, double max);
    // The needle stops at the ends of the range, and stays put for a turn that would move its
    // tip by less than half a pixel; value() keeps what was given.
    void setValue(double value);
    // Bands are drawn in order, a later one over an earlier. Only the part of the scale whose
    // drawing changes is painted again: the injector gauge's band follows engine speed.
    void setBands(std::vector<Band> bands);
    void setBackgroundColor(const QColor& colour);
    void setFaceCallback(FaceCallback callback);
    // What a screen reader hears as the gauge's value (its text, unit and any warning), asked
    // for when it wants it rather than kept current every frame.
    void setValueTextSource(std::function<QString()> source);
    [[nodiscard]] QString valueText() const;

    [[nodiscard]] double minimum() const { return min_; }
    [[nodiscard]] double maximum() const { return max_; }
    [[nodiscard]] double value() const { return value_; }
    [[nodiscard]] const std::vector<Band>& bands() const { return bands_; }
    [[nodiscard]] QColor backgroundColor() const { return background_; }

    // Geometry in widget coordinates: the centre of the dial and the radius of its face (the
    // area inside the bezel).
    [[nodiscard]] QPointF centre() const;
    [[nodiscard]] double faceRadius() const;
    // The scale value under a point, by its angle around the centre; points in the gap at the
    // bottom give the nearer end of the range.
    [[nodiscard]] double valueAt(QPointF point) const;
    // Angle in degrees (counter-clockwise from 3 o'clock) where a value sits on the scale.
    [[nodiscard]] double angleOf(double value) const;
    // What the dial leaves free for the owner's texts: the scale numbers, the multiplier and the
    // hub are taken.
    [[nodiscard]] DialSpace dialSpace() const;
    // The colour that reads on the face: the owner's texts are drawn in it.
    [[nodiscard]] QColor ink() const { return ink_; }
    // Major tick spacing and the number of minor divisions per major tick for the range.
    [[nodiscard]] double majorStep() const { return majorStep_; }
    [[nodiscard]] int minorDivisions() const { return minorDivisions_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

signals:
    void pressed(Qt::MouseButton button, double value);
    // The pointer moves over the dial while a button is held.
    void movedInMeter(Qt::MouseButtons buttons, double value);
    void released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static constexpr double kFaceShare = 0.90; // face radius, as a share of the outer radius
    // A moving needle or band repaints pieces of about this length, in pixels: a slanted one
    // would otherwise repaint the whole square it spans, and send it to the display.
    static constexpr double kPiece = 32.0;

    void invalidateLayers();
    void invalidateDial();
    void invalidateDial(const QRegion& area);
    void chooseTicks();
    [[nodiscard]] double outerRadius() const;
    void renderLayers();
    void renderHub(double r);
    void composeDial();
    // Where the drawing of the bands differs between two sets, or an empty region when they
    // draw the same.
    [[nodiscard]] QRegion bandChange(
        const std::vector<Band>& from, const std::vector<Band>& to) const;
    // The band ring between two angles, in 1/16 degree, in pieces along it.
    [[nodiscard]] QRegion ringRegion(int from, int to) const;
    void drawBezel(QPainter& painter, double r) const;
    void drawFace(QPainter& painter, double r) const;
    void drawBands(QPainter& painter, double r) const;
    void drawTicks(QPainter& painter, double r) const;
    void drawNumbers(QPainter& painter) const;
    void drawMultiplier(QPainter& painter) const;
    // A scale number and the box it is drawn in, centred on the dial's centre.
    struct ScaleLabel {
        QString text;
        QRectF box;
    };
    // The numbers laid out from their measured sizes: inside the ticks, clear of one another.
    void layOutLabels() const;
    [[nodiscard]] std::vector<ScaleLabel> placeLabels(const QFont& font, int stride) const;
    [[nodiscard]] QRectF hubBox() const;
    [[nodiscard]] QPointF shadowOffset() const;
    [[nodiscard]] bool castsShadow() const;
    // What the needle and its shadow cover at the present value, in pieces along it. The hub
    // is drawn over whatever part of it they touch.
    [[nodiscard]] QRegion needleRegion() const;
    void placeNeedle(double value);
    void drawNeedle(QPainter& painter) const;
    void drawFaceTexts(QPainter& painter, const QRegion& dirty) const;

    double min_ = 0.0;
    double max_ = 100.0;
    double value_ = 0.0;
    double needleValue_ = 0.0; // where the needle is drawn
    QRegion needleArea_; // needleRegion() there
    std::vector<Band> bands_;
    QColor background_;
    QColor ink_;
    FaceCallback faceCallback_;
    std::function<QString()> valueTextSource_;

    double majorStep_ = 10.0;
    int minorDivisions_ = 5;
    double labelDivisor_ = 1.0;
    int labelDecimals_ = 0;
    // The scale numbers as laid out for the present range, size and font.
    mutable std::vector<ScaleLabel> labels_;
    mutable QFont labelFont_;
    mutable QFont multiplierFont_;
    mutable QRectF multiplierBox_;
    mutable bool labelsValid_ = false; // for the range; the size and font are checked apart
    mutable QSize labelsSize_;
    mutable QFont labelsBaseFont_;

    // Bezel and face; ticks and numbers; and the two with the bands between them. A band that
    // moves every frame (the injector gauge's) only composes the last one again, and only
    // where its drawing changed (dialStale_).
    QPixmap base_;
    QPixmap scale_;
    QPixmap dial_;
    QRegion dialStale_;
    QPixmap hub_;
    QPoint hubAt_;
    bool layersValid_ = false;
    bool dialValid_ = false;
};

} // namespace th
