/*
 * Keeps one single-line layout per cell index and redoes it only when the cell's text, font,
 * rectangle size, alignment or direction changes. The cached static text is drawn at the offset
 * computed for it.
 */
#include "ui/tune/map_cell_texts.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>

namespace th {

bool MapCellTexts::layOut(const QStyleOptionViewItem& item, const QRect& textRect, int cell)
{
    if (cell < 0)
        return false;
    // The cache grows to the highest cell index seen; a negative index is never cached and reports
    // no fit.
    if (static_cast<std::size_t>(cell) >= entries_.size())
        entries_.resize(static_cast<std::size_t>(cell) + 1);
    Entry& entry = entries_[static_cast<std::size_t>(cell)];
    if (entry.width != textRect.width() || entry.height != textRect.height()
        || entry.alignment != item.displayAlignment || entry.direction != item.direction
        || entry.text != item.text || entry.font != item.font) {
        entry.text = item.text;
        entry.font = item.font;
        entry.width = textRect.width();
        entry.height = textRect.height();
        entry.alignment = item.displayAlignment;
        entry.direction = item.direction;
        layOut(entry);
    }
    return entry.fits;
}

void MapCellTexts::draw(QPainter& painter, const QRect& textRect, int cell) const
{
    // at throws for a cell that was never laid out. Draw a cell only after layOut returned true
    // for it, since laidOut is prepared only when the text fits.
    const Entry& entry = entries_.at(static_cast<std::size_t>(cell));
    // A static text takes the painter's font; another font would lay it out again.
    painter.setFont(entry.font);
    painter.drawStaticText(textRect.topLeft() + entry.offset, entry.laidOut);
}

// One line as the style lays an item's text out: as wide as the text rectangle, aligned in it,
// and the line placed in the rectangle by the item's alignment.
void MapCellTexts::layOut(Entry& entry)
{
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(entry.direction);
    option.setAlignment(QStyle::visualAlignment(entry.direction, entry.alignment));
    QTextLayout layout(entry.text, entry.font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(entry.width);
        line.setPosition(QPointF(0, 0));
    }
    // ManualWrap breaks only at explicit line separators, so a second valid line means the text
    // holds one and cannot be drawn as a single line.
    const bool oneLine = line.isValid() && !layout.createLine().isValid();
    layout.endLayout();
    entry.fits = oneLine && line.naturalTextWidth() <= entry.width;
    if (!entry.fits)
        return;
    // The line's width was set to entry.width. In a 40 by 20 rectangle with a 14-pixel line
    // centred vertically, alignedRect gives an offset of (0,3), which draw adds to the rectangle's
    // top left.
    const QRect placed = QStyle::alignedRect(entry.direction, entry.alignment,
        QSize(int(line.width()), int(line.height())), QRect(0, 0, entry.width, entry.height));
    entry.offset = placed.topLeft();
    entry.laidOut.setTextFormat(Qt::PlainText);
    entry.laidOut.setTextOption(option);
    entry.laidOut.setTextWidth(entry.width);
    entry.laidOut.setText(entry.text);
    entry.laidOut.prepare(QTransform(), entry.font);
}

} // namespace th
