#include "widgets/shaped_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace th {

void ShapedText::setFont(const QFont& font)
{
    font_ = font;
    raw_ = QRawFont::fromFont(font_);
    shape();
}

void ShapedText::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    shape();
}

void ShapedText::draw(QPainter& painter, QPointF topLeft) const
{
    if (placed_) {
        painter.drawGlyphRun(topLeft, glyphs_);
        return;
    }
    if (text_.isEmpty())
        return;
    painter.setFont(font_);
    painter.drawText(topLeft + QPointF(0.0, ascent_), text_);
}

void ShapedText::shape()
{
    const QFontMetricsF metrics(font_);
    ascent_ = metrics.ascent();
    height_ = metrics.ascent() + metrics.descent();
    placed_ = !text_.isEmpty() && placeFromFont();
    if (!placed_)
        width_ = text_.isEmpty() ? 0.0 : metrics.horizontalAdvance(text_);
}

// What a full layout gives for ASCII without kerned pairs: one glyph a character, advanced by
// the font's own advances, on the line's baseline. A full layout costs several times more and
// would run every time a read-out changes.
bool ShapedText::placeFromFont()
{
    if (!raw_.isValid()
        || !std::all_of(text_.cbegin(), text_.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return false;
    const QList<quint32> indexes = raw_.glyphIndexesForString(text_);
    if (indexes.size() != text_.size() || indexes.contains(0))
        return false; // a character the font does not have: fallback fonts are the layout's
    const QList<QPointF> advances
        = raw_.advancesForGlyphIndexes(indexes, QRawFont::SeparateAdvances);
    // Kerning is the layout's: its pairs come out a fraction of a pixel apart from the font's
    // own kerning table, so a text with a kerned pair takes the layout.
    if (raw_.advancesForGlyphIndexes(indexes, QRawFont::KernedAdvances) != advances)
        return false;
    QList<QPointF> positions;
    positions.reserve(indexes.size());
    QPointF at(0.0, ascent_);
    for (const QPointF& advance : advances) {
        positions.append(at);
        at.rx() += advance.x();
    }
    glyphs_.setRawFont(raw_);
    glyphs_.setGlyphIndexes(indexes);
    glyphs_.setPositions(positions);
    width_ = at.x();
    return true;
}

} // namespace th
