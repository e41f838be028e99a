#pragma once

#include <QWidget>

class QLabel;

namespace th {
class ValueBox;
}

namespace th {

// A read-out: caption on the left, the value in a sunken box, the unit on the right.
// The value arrives as text, already formatted with its decimals.
class NumericLabel : public QWidget {
    Q_OBJECT
public:
    explicit NumericLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    void setUnit(const QString& unit);
    void setValueText(const QString& text);
    void setValueBackground(const QColor& colour);
    // Widths of the caption and unit columns, so a column of read-outs lines up.
    void setColumnWidths(int caption, int value, int unit);

    QString caption() const;
    QString unit() const;
    QString valueText() const;
    QColor valueBackground() const { return background_; }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* caption_ = nullptr;
    ValueBox* value_ = nullptr;
    QLabel* unit_ = nullptr;
    QColor background_;
};

} // namespace th
