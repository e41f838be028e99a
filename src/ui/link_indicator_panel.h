#pragma once

#include <QWidget>

namespace th {

// The first status bar panel: a solid colour and a centred word for the link state.
class LinkIndicatorPanel : public QWidget {
    Q_OBJECT
public:
    explicit LinkIndicatorPanel(QWidget* parent = nullptr);

    void setIndicator(int indicator);
    int indicator() const { return indicator_; }
    QString text() const;
    QColor colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int indicator_ = 0;
};

} // namespace th
