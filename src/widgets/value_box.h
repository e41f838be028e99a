#pragma once

#include "widgets/shaped_text.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace th {

// The sunken box a read-out shows its value in. It paints every pixel it owns and keeps its
// size whatever the text, so a new value repaints this box alone: a label would ask its
// parents to repaint and the layout to run again, 18 times a second for every read-out.
class ValueBox : public QWidget {
    Q_OBJECT
public:
    explicit ValueBox(QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const { return text_; }
    void setBackground(const QColor& colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width that shows the text whole in the current font.
    [[nodiscard]] int widthFor(const QString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    ShapedText shaped_;
    QColor background_;
    QColor ink_; // what reads on background_
};

} // namespace th
