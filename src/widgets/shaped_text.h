#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QPainter;

namespace th {

// A short text shaped once and drawn many times: a read-out that changes a few times a second
// and is painted in between. Plain ASCII in a font that has all its characters, with no kerned
// pair, is placed straight from the font's character map and advances, which are looked up once
// per character and pair; anything else is drawn as plain text each time.
class ShapedText {
public:
    ShapedText();
    ShapedText(ShapedText&&) noexcept;
    ShapedText& operator=(ShapedText&&) noexcept;
    ~ShapedText();

    void setFont(const QFont& font);
    void setText(const QString& text);

    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] double width() const { return width_; }
    // Ascent plus descent: the height of the line the text sits in.
    [[nodiscard]] double height() const { return height_; }

    // The text's line starts at topLeft, in the painter's pen.
    void draw(QPainter& painter, QPointF topLeft) const;
    // Draws what of the line a paint between from and to (along the line, from its start) needs:
    // the glyphs whose cells, widened by ink, reach there. Ink is how far past its cell a glyph
    // may draw. A changing read-out repaints a digit or two, not all of it.
    void draw(QPainter& painter, QPointF topLeft, double from, double to, double ink) const;

    // Where along the line the last setText changed the glyphs, from and to, when the old and
    // new texts lie glyph for glyph in the same places; otherwise nothing, and both lines are
    // to be painted whole.
    [[nodiscard]] std::optional<std::pair<double, double>> changedSpan() const { return changed_; }

private:
    struct FontTables;

    void shape();
    [[nodiscard]] bool placeFromFont();

    QFont font_;
    QRawFont raw_;
    std::unique_ptr<FontTables> tables_; // what the font says of each character, as learnt
    QString text_;
    QGlyphRun glyphs_;
    bool placed_ = false;
    std::optional<std::pair<double, double>> changed_;
    double width_ = 0.0;
    double ascent_ = 0.0;
    double height_ = 0.0;
};

} // namespace th
