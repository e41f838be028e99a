#include "widgets/numeric_label.h"

#include "widgets/value_box.h"

#include <QHBoxLayout>
#include <QLabel>

namespace th {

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
}

void NumericLabel::setUnit(const QString& unit)
{
    if (unit_->text() == unit)
        return;
    unit_->setText(unit);
    unit_->setVisible(!unit.isEmpty());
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
    caption_->setFixedWidth(caption);
    value_->setFixedWidth(value);
    unit_->setFixedWidth(unit);
    unit_->setVisible(unit > 0);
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
