/*
 * Keeps a one-line label's shown text within the width it is given, eliding the stored full text
 * in the middle whenever that text or the label's size changes.
 */
#include "ui/app/elided_label.h"

namespace th {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    // An ignored horizontal policy lets layouts shrink the label below its text's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setFullText(const QString& text)
{
    full_ = text;
    setToolTip(text);
    setAccessibleName(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width());
    if (shown != text())
        setText(shown);
}

} // namespace th
