#include "widgets/value_box.h"

#include <QEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace th {

namespace {

constexpr int kMinimumWidth = 56;
constexpr int kMargin = 4;

} // namespace

ValueBox::ValueBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    text_.setFont(font());
}

void ValueBox::setText(const QString& text)
{
    if (text == text_.text())
        return;
    text_.setText(text);
    update();
}

void ValueBox::setBackground(const QColor& colour)
{
    if (colour == background_)
        return;
    background_ = colour;
    update();
}

QSize ValueBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {std::max(kMinimumWidth, metrics.horizontalAdvance(text_.text()) + 2 * kMargin),
        metrics.height() + 2 * kMargin};
}

QSize ValueBox::minimumSizeHint() const
{
    return {kMinimumWidth, sizeHint().height()};
}

void ValueBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QBrush fill = background_.isValid() ? QBrush(background_) : palette().window();
    qDrawShadePanel(&painter, rect(), palette(), true, 1, &fill);
    painter.setPen(palette().color(QPalette::WindowText));
    // Right-aligned and centred on the height, as the text is shaped once per value.
    text_.draw(
        painter, QPointF(width() - kMargin - text_.width(), (height() - text_.height()) / 2.0));
}

void ValueBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        text_.setFont(font());
    QWidget::changeEvent(event);
}

} // namespace th
