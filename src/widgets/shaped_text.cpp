#include "widgets/shaped_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>

namespace th {

namespace {

constexpr int kFirst = 0x20; // printable ASCII: the characters a read-out is made of
constexpr int kCount = 0x7f - kFirst;

bool Printable(QChar c)
{
    return c.unicode() >= kFirst && c.unicode() < kFirst + kCount;
}

// Where a placed glyph's cell ends along a line of this width: at the next glyph, or the end.
double CellEnd(const QList<QPointF>& at, qsizetype glyph, double width)
{
    return glyph + 1 < at.size() ? at[glyph + 1].x() : width;
}

} // namespace

// Filled in as characters and pairs first appear: a read-out changes every frame, and asking
// the font each time cost more than drawing the text.
struct ShapedText::FontTables {
    enum class Known : signed char { No, Yes, Unknown };
    std::array<Known, kCount> has{};
    std::array<quint32, kCount> glyph{};
    std::array<double, kCount> advance{};
    std::array<Known, kCount * kCount> kerned{};

    FontTables()
    {
        has.fill(Known::Unknown);
        kerned.fill(Known::Unknown);
    }

    bool learn(const QRawFont& raw, int c)
    {
        if (has[c] == Known::Unknown) {
            const QList<quint32> index = raw.glyphIndexesForString(QString(QChar(kFirst + c)));
            const bool found = index.size() == 1 && index.front() != 0;
            has[c] = found ? Known::Yes : Known::No;
            if (found) {
                glyph[c] = index.front();
                advance[c] = raw.advancesForGlyphIndexes(index).front().x();
            }
        }
        return has[c] == Known::Yes;
    }

    // Kerning is the layout's: its pairs come out a fraction of a pixel apart from the font's
    // own kerning table, so a text with a kerned pair takes the layout.
    bool kerns(const QRawFont& raw, int a, int b)
    {
        Known& known = kerned[static_cast<std::size_t>(a * kCount + b)];
        if (known == Known::Unknown) {
            const QList<quint32> pair{glyph[a], glyph[b]};
            known = raw.advancesForGlyphIndexes(pair, QRawFont::KernedAdvances)
                    != raw.advancesForGlyphIndexes(pair, QRawFont::SeparateAdvances)
                ? Known::Yes
                : Known::No;
        }
        return known == Known::Yes;
    }
};

ShapedText::ShapedText() = default;
ShapedText::ShapedText(ShapedText&&) noexcept = default;
ShapedText& ShapedText::operator=(ShapedText&&) noexcept = default;
ShapedText::~ShapedText() = default;

void ShapedText::setFont(const QFont& font)
{
    font_ = font;
    raw_ = QRawFont::fromFont(font_);
    tables_.reset();
    const QFontMetricsF metrics(font_);
    ascent_ = metrics.ascent();
    height_ = metrics.ascent() + metrics.descent();
    shape();
}

void ShapedText::setText(const QString& text)
{
    if (text == text_)
        return;
    const bool wasPlaced = placed_;
    const double wasWidth = width_;
    const QList<quint32> wasGlyphs = glyphs_.glyphIndexes();
    const QList<QPointF> wasAt = glyphs_.positions();
    text_ = text;
    shape();
    changed_.reset();
    if (!wasPlaced || !placed_ || wasWidth != width_ || wasAt != glyphs_.positions())
        return;
    const QList<quint32> glyphs = glyphs_.glyphIndexes();
    qsizetype first = 0;
    while (first < glyphs.size() && glyphs[first] == wasGlyphs[first])
        ++first;
    qsizetype last = glyphs.size();
    while (last > first && glyphs[last - 1] == wasGlyphs[last - 1])
        --last;
    changed_ = first < last ? std::pair(wasAt[first].x(), CellEnd(wasAt, last - 1, width_))
                            : std::pair(0.0, 0.0);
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

void ShapedText::draw(QPainter& painter, QPointF topLeft, double from, double to, double ink) const
{
    if (!placed_) {
        draw(painter, topLeft);
        return;
    }
    const QList<QPointF> at = glyphs_.positions();
    qsizetype first = 0;
    while (first < at.size() && CellEnd(at, first, width_) + ink <= from)
        ++first;
    qsizetype last = at.size();
    while (last > first && at[last - 1].x() - ink >= to)
        --last;
    if (first == 0 && last == at.size()) {
        painter.drawGlyphRun(topLeft, glyphs_);
        return;
    }
    if (first == last)
        return;
    QGlyphRun part = glyphs_;
    part.setGlyphIndexes(glyphs_.glyphIndexes().mid(first, last - first));
    part.setPositions(at.mid(first, last - first));
    painter.drawGlyphRun(topLeft, part);
}

void ShapedText::shape()
{
    placed_ = !text_.isEmpty() && placeFromFont();
    if (!placed_)
        width_ = text_.isEmpty() ? 0.0 : QFontMetricsF(font_).horizontalAdvance(text_);
}

// What a full layout gives for ASCII without kerned pairs: one glyph a character, advanced by
// the font's own advances, on the line's baseline. A full layout costs several times more and
// would run every time a read-out changes.
bool ShapedText::placeFromFont()
{
    if (!raw_.isValid() || !std::all_of(text_.cbegin(), text_.cend(), Printable))
        return false;
    if (!tables_)
        tables_ = std::make_unique<FontTables>();
    QList<quint32> indexes(text_.size());
    QList<QPointF> positions(text_.size());
    QPointF at(0.0, ascent_);
    int previous = -1;
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const int c = text_[i].unicode() - kFirst;
        if (!tables_->learn(raw_, c))
            return false; // a character the font does not have: fallback fonts are the layout's
        if (previous >= 0 && tables_->kerns(raw_, previous, c))
            return false;
        indexes[i] = tables_->glyph[c];
        positions[i] = at;
        at.rx() += tables_->advance[c];
        previous = c;
    }
    glyphs_.setRawFont(raw_);
    glyphs_.setGlyphIndexes(indexes);
    glyphs_.setPositions(positions);
    width_ = at.x();
    return true;
}

} // namespace th
