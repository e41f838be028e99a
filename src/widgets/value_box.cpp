#include "widgets/value_box.h"

#include "widgets/ink.h"

#include <QEvent>
#include <QPainter>

namespace th {

namespace {

constexpr int kMinimumWidth = 56;
constexpr int kMargin = 4;

// The sunken one-pixel panel of qDrawShadePanel, drawn as five filled rectangles: the same
// pixels, at a fraction of the cost of its lines, 18 times a second for every read-out.
void DrawSunkenPanel(QPainter& painter, const QRect& r, const QPalette& palette, const QBrush& fill)
{
    QColor shade = palette.dark().color();
    QColor light = palette.light().color();
    if (fill.color() == shade)
        shade = palette.shadow().color();
    if (fill.color() == light)
        light = palette.midlight().color();
    const int x = r.x();
    const int y = r.y();
    const int w = r.width();
    const int h = r.height();
    painter.fillRect(QRect(x, y, w - 1, 1), shade);
    painter.fillRect(QRect(x, y, 1, h - 1), shade);
    painter.fillRect(QRect(x, y + h - 1, w, 1), light);
    painter.fillRect(QRect(x + w - 1, y, 1, h - 1), light);
    painter.fillRect(r.adjusted(1, 1, -1, -1), fill);
}

} // namespace

ValueBox::ValueBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    shaped_.setFont(font());
}

void ValueBox::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    // Shaped when painted: the read-outs of a page not on show change every frame.
    update();
}

void ValueBox::setBackground(const QColor& colour)
{
    if (colour == background_)
        return;
    background_ = colour;
    ink_ = InkOn(colour);
    update();
}

QSize ValueBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {std::max(kMinimumWidth, metrics.horizontalAdvance(text_) + 2 * kMargin),
        metrics.height() + 2 * kMargin};
}

int ValueBox::widthFor(const QString& text) const
{
    return QFontMetrics(font()).horizontalAdvance(text) + 2 * kMargin;
}

QSize ValueBox::minimumSizeHint() const
{
    return {kMinimumWidth, sizeHint().height()};
}

void ValueBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QBrush fill = background_.isValid() ? QBrush(background_) : palette().window();
    DrawSunkenPanel(painter, rect(), palette(), fill);
    // A background of the owner's (a highlighted cell's yellow) takes the ink that reads on it.
    painter.setPen(background_.isValid() ? ink_ : palette().color(QPalette::WindowText));
    shaped_.setText(text_);
    // Right-aligned and centred on the height, as the text is shaped once per value.
    shaped_.draw(
        painter, QPointF(width() - kMargin - shaped_.width(), (height() - shaped_.height()) / 2.0));
}

void ValueBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        shaped_.setFont(font());
    QWidget::changeEvent(event);
}

} // namespace th
