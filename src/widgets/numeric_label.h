#pragma once

#include <QWidget>

#include <span>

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
    // Widths of the caption, value and unit columns, so a column of read-outs lines up. They
    // are the widths taken where the row has room; where it has not (a narrow page, a larger
    // system font) a column gives way down to what its text needs, never below it.
    void setColumnWidths(int caption, int value, int unit);
    // Lines up a column of read-outs: every caption as wide as the widest needs.
    static void AlignCaptions(std::span<NumericLabel* const> column);

    QString caption() const;
    QString unit() const;
    QString valueText() const;
    QColor valueBackground() const { return background_; }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] int captionWidthNeeded() const;
    void fitColumns();

    QLabel* caption_ = nullptr;
    ValueBox* value_ = nullptr;
    QLabel* unit_ = nullptr;
    QColor background_;
    // The widths set (0: none), and the caption width of the column this read-out stands in.
    int captionWidth_ = 0;
    int valueWidth_ = 0;
    int unitWidth_ = 0;
    int columnCaptionWidth_ = 0;
};

} // namespace th
