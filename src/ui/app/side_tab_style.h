#pragma once

#include <QProxyStyle>

namespace th {

// Tabs on the left with their captions written across, 50 pixels high, so every page
// caption is readable at once.
class SideTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override;
};

} // namespace th
