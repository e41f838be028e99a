#pragma once

#include "base/shell.h"

#include <QWidget>

namespace th {

// The first status bar panel: a solid colour and a centred word for the link state.
class LinkIndicatorPanel : public QWidget {
    Q_OBJECT
public:
    explicit LinkIndicatorPanel(QWidget* parent = nullptr);

    void setIndicator(LinkIndicator indicator);
    LinkIndicator indicator() const { return indicator_; }
    QString text() const;
    QColor colour() const;
    // The width of the widest word the panel shows, in its font.
    [[nodiscard]] int textWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont panelFont() const;

    LinkIndicator indicator_ = LinkIndicator::NotConnected;
};

} // namespace th
