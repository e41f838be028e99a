/*
 * Paints the link panel as a solid fill with one centred word, both picked from the indicator
 * state at each paint. setIndicator stores the state, keeps the accessible name in step and asks
 * for a repaint. The font is the widget's own, raised to at least 12 points.
 */
#include "ui/link/link_indicator_panel.h"

#include "widgets/ink.h"

#include <QPainter>

#include <algorithm>

namespace th {

LinkIndicatorPanel::LinkIndicatorPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusBar1Panel0"));
    // Matches indicator_'s NotConnected default, so the name is right before any setIndicator
    // call.
    setAccessibleName(QStringLiteral("Link: not connected"));
}

void LinkIndicatorPanel::setIndicator(LinkIndicator indicator)
{
    // Changes only with the link's state: a screen reader may hear each one.
    if (indicator != indicator_) {
        indicator_ = indicator;
        setAccessibleName(indicator == LinkIndicator::NotConnected
                ? QStringLiteral("Link: not connected")
                : QStringLiteral("Link: ") + text());
    }
    // Repaints on every call, also when the state is the same.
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
    default:
        return palette().color(QPalette::Button);
    }
}

QFont LinkIndicatorPanel::panelFont() const
{
    QFont large = font();
    // Example: a 9-point widget font gives 12 and a 14-point one stays 14. A pixel-sized font
    // reports -1 points, which also yields 12.
    large.setPointSize(std::max(12, font().pointSize()));
    return large;
}

int LinkIndicatorPanel::textWidth() const
{
    // Only "Connect" is measured, in the same font paintEvent draws with.
    return QFontMetrics(panelFont()).horizontalAdvance(QStringLiteral("Connect"));
}

void LinkIndicatorPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour());
    painter.setFont(panelFont());
    painter.setPen(InkOn(colour()));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace th
