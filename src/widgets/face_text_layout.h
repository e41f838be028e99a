#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace th {

// What a gauge's dial leaves free for the owner's texts, in widget coordinates.
struct DialSpace {
    QPointF centre;
    double faceRadius = 0.0;
    // Outside this radius the scale's ticks lie, except in the gap at the bottom.
    double scaleInner = 0.0;
    // Boxes already drawn on: the scale numbers, the multiplier, the hub.
    std::vector<QRectF> taken;
};

// A text to place: the widest it will be, in the font it would rather have.
struct FaceTextSpec {
    QString widest;
    QFont font;
    // Where its top would rather be, in face radii below the centre (negative: above).
    double preferredTop = 0.0;
};

// A placed text: the box that holds its widest form, and the font that fits there.
struct FaceTextPlace {
    QRectF box;
    QFont font;
};

struct FaceTextPlan {
    FaceTextPlace caption; // above the hub, centred
    FaceTextPlace value; // below the hub
    FaceTextPlace second; // right under the value, in the value's font; empty box if no text
};

// Lays out the caption and the read-out (with its second line) from their measured sizes, so
// that neither overlaps the other, anything taken, the ticks or the bezel. A text keeps its
// preferred font and place where it fits, moves nearer the hub where not, and shrinks a pixel
// at a time until it fits.
[[nodiscard]] FaceTextPlan PlanFaceTexts(const DialSpace& dial, const FaceTextSpec& caption,
    const FaceTextSpec& value, const FaceTextSpec& second);

} // namespace th
