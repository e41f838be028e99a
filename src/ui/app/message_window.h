#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace th {

// TwndMessageDisplay: a short message in large bold text over the main window (quick save
// shows "  QuickSave  "). The polling tick calls show() on every tick; it does nothing unless
// the text or the visibility changed. The window never takes the focus, so the keys keep
// going to the main window.
class MessageWindow : public QWidget {
    Q_OBJECT
public:
    // anchor: the window to centre over (the main window); may be null.
    explicit MessageWindow(QWidget* anchor = nullptr);

    void show(const QString& text, bool visible);
    using QWidget::show;

    [[nodiscard]] QString text() const;
    [[nodiscard]] QLabel* messageLabel() const { return TKC_Message_; }

private:
    void centreOverAnchor();
    void tieToAnchor();

    QWidget* anchor_ = nullptr;
    QLabel* TKC_Message_ = nullptr;
};

} // namespace th
