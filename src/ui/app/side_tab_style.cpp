/*
 * A proxy style that turns each tab into a wide row of fixed height. The tab is measured as usual,
 * then its width and height are swapped and the height is pinned to kTabHeight. The label is drawn
 * as if the tab sat on top, so its text stays horizontal.
 */
#include "ui/app/side_tab_style.h"

#include <QStyleOptionTab>

namespace th {

namespace {
constexpr int kTabHeight = 50;
}

QSize SideTabStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_TabBarTab) {
        result.transpose();
        result.setHeight(kTabHeight);
    }
    return result;
}

void SideTabStyle::drawControl(ControlElement element, const QStyleOption* option,
    QPainter* painter, const QWidget* widget) const
{
    if (element == CE_TabBarTabLabel) {
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            QStyleOptionTab across(*tab);
            // Only this copy for the label gets the top shape; the tab's frame is still drawn with
            // its real shape.
            across.shape = QTabBar::RoundedNorth;
            QProxyStyle::drawControl(element, &across, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace th
