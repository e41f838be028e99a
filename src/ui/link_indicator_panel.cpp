/*
 * Paints the link panel as a colour fill with a centred word, both picked from an int indicator at
 * paint time. setIndicator stores any value and schedules a repaint.
 */
#include "ui/link_indicator_panel.h"

#include <QPainter>

namespace th {

LinkIndicatorPanel::LinkIndicatorPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusBar1Panel0"));
}

void LinkIndicatorPanel::setIndicator(LinkIndicator indicator)
{
    indicator_ = indicator;
    update();
}

QString LinkIndicatorPanel::text() const
{
    switch (indicator_) {
    case LinkIndicator::Connected:
        return QStringLiteral("Connect");
    case LinkIndicator::Recording:
        return QStringLiteral("Record");
    default:
        // Any value other than Connected or Recording shows the dashes.
        return QStringLiteral("  --  ");
    }
}

QColor LinkIndicatorPanel::colour() const
{
    switch (indicator_) {
    case LinkIndicator::Connected:
        return QColor(0, 255, 0);
    case LinkIndicator::Recording:
        return QColor(255, 0, 0);
    // That same fallback fills with the palette's button colour.
    default:
        return palette().color(QPalette::Button);
    }
}

void LinkIndicatorPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour());
    // The painter starts with the widget's font, fixed here at 12 points whatever the widget's own
    // size.
    QFont font = painter.font();
    font.setPointSize(12);
    painter.setFont(font);
    // The text is black on every fill.
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace th
