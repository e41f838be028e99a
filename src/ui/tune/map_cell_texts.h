#pragma once

#include <QFont>
#include <QPoint>
#include <QStaticText>
#include <QString>

#include <vector>

class QPainter;
class QRect;
class QStyleOptionViewItem;

namespace th {

// The map's cell texts, laid out once and drawn again as often as a cell is repainted: the live
// marker has the cells it crosses repainted many times a second, while their texts seldom change.
// A text is drawn where and as the style draws an item view's text.
class MapCellTexts {
public:
    // Keeps the item's text of a cell laid out in textRect (the style's text rectangle of the
    // item, less its margins), as the style lays it out. False where the style would elide it.
    [[nodiscard]] bool layOut(const QStyleOptionViewItem& item, const QRect& textRect, int cell);
    // Draws a cell's text laid out last, in the painter's pen.
    void draw(QPainter& painter, const QRect& textRect, int cell) const;

private:
    struct Entry {
        QString text;
        QFont font;
        int width = -1;
        int height = -1;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QStaticText laidOut;
        QPoint offset; // of the line from the text rectangle's top left
        bool fits = false;
    };

    static void layOut(Entry& entry);

    std::vector<Entry> entries_;
};

} // namespace th
