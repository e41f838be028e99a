#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <memory>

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
    double width_ = 0.0;
    double ascent_ = 0.0;
    double height_ = 0.0;
};

} // namespace th
