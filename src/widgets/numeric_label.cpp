#include "widgets/numeric_label.h"

#include "widgets/value_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace th {

namespace {

// The widest reading a value box is sized for, besides the width it was given.
const QString kWidestValue = QStringLiteral("-888.88");

} // namespace

NumericLabel::NumericLabel(QWidget* parent)
    : QWidget(parent)
    , caption_(new QLabel(this))
    , value_(new ValueBox(this))
    , unit_(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(caption_);
    row->addWidget(value_, 1);
    row->addWidget(unit_);
    unit_->hide();
    caption_->hide();
}

void NumericLabel::setCaption(const QString& caption)
{
    caption_->setText(caption);
    caption_->setVisible(!caption.isEmpty());
    fitColumns();
}

void NumericLabel::setUnit(const QString& unit)
{
    if (unit_->text() == unit)
        return;
    unit_->setText(unit);
    unit_->setVisible(!unit.isEmpty());
    fitColumns();
}

void NumericLabel::setValueText(const QString& text)
{
    value_->setText(text);
}

void NumericLabel::setValueBackground(const QColor& colour)
{
    if (background_ == colour)
        return;
    background_ = colour;
    value_->setBackground(colour);
}

void NumericLabel::setColumnWidths(int caption, int value, int unit)
{
    captionWidth_ = caption;
    valueWidth_ = value;
    unitWidth_ = unit;
    fitColumns();
    unit_->setVisible(unit > 0);
}

void NumericLabel::AlignCaptions(std::span<NumericLabel* const> column)
{
    int width = 0;
    for (const NumericLabel* label : column)
        width = std::max(width, label->captionWidthNeeded());
    for (NumericLabel* label : column) {
        label->columnCaptionWidth_ = width;
        label->fitColumns();
    }
}

int NumericLabel::captionWidthNeeded() const
{
    return caption_->isHidden() ? 0 : caption_->sizeHint().width();
}

void NumericLabel::fitColumns()
{
    if (valueWidth_ == 0)
        return; // laid out by the layout alone
    // Each column takes the width set where the row has room for it, and gives way down to
    // what its text needs where it has not (a narrow page, a larger system font).
    const int caption = std::max(captionWidthNeeded(), columnCaptionWidth_);
    caption_->setMinimumWidth(caption);
    caption_->setMaximumWidth(std::max(captionWidth_, caption));
    const int value = value_->widthFor(kWidestValue);
    value_->setMinimumWidth(value);
    value_->setMaximumWidth(std::max(valueWidth_, value));
    const int unit = unitWidth_ == 0 ? 0 : unit_->sizeHint().width();
    unit_->setMinimumWidth(unit);
    unit_->setMaximumWidth(std::max(unitWidth_, unit));
}

void NumericLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitColumns();
}

QString NumericLabel::caption() const
{
    return caption_->text();
}

QString NumericLabel::unit() const
{
    return unit_->text();
}

QString NumericLabel::valueText() const
{
    return value_->text();
}

void NumericLabel::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}

} // namespace th
