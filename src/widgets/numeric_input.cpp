#include "widgets/numeric_input.h"

#include <QValidator>

#include <algorithm>
#include <cmath>

namespace th {

namespace {

constexpr int kMaxTextLength = 24;

// Plain red reads on a light field; a dark field takes a lighter red.
QColor RedOn(const QColor& field)
{
    return field.lightness() < 110 ? QColor(255, 110, 110) : QColor(Qt::red);
}

} // namespace

// Lets through only the shape of a number; limits are applied when editing finishes, so a
// half-typed value (an empty text, a lone '-') never blocks the user.
class NumericInput::Validator : public QValidator {
public:
    explicit Validator(NumericInput* input)
        : QValidator(input)
        , input_(input)
    {
    }

    State validate(QString& text, int&) const override
    {
        // A keypad that types the locale's comma still means the decimal point.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        if (text.size() > kMaxTextLength)
            return Invalid;
        bool point = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isDigit() && c.unicode() < 128)
                continue;
            if (c == QLatin1Char('.') && !point) {
                point = true;
                continue;
            }
            if (c == QLatin1Char('-') && i == 0 && input_->min_ < 0.0)
                continue;
            return Invalid;
        }
        return Acceptable;
    }

private:
    NumericInput* input_;
};

NumericInput::NumericInput(QWidget* parent)
    : QLineEdit(parent)
    , validator_(new Validator(this))
{
    setValidator(validator_);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(formatted());
    connect(this, &QLineEdit::editingFinished, this, &NumericInput::commit);
    connect(this, &QLineEdit::textChanged, this, &NumericInput::refreshHighlight);
}

void NumericInput::setRange(double min, double max)
{
    if (max < min)
        std::swap(min, max);
    min_ = min;
    max_ = max;
    apply(value_);
}

void NumericInput::setDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, 9);
    apply(value_);
}

void NumericInput::setValue(double value)
{
    if (!std::isnan(value))
        apply(value);
}

void NumericInput::setChangedHighlight(bool on)
{
    highlight_ = on;
    refreshHighlight();
}

void NumericInput::setMarked(bool marked)
{
    marked_ = marked;
    refreshHighlight();
}

bool NumericInput::isModifiedText() const
{
    return text() != formatted();
}

QString NumericInput::formatted() const
{
    return QString::number(value_, 'f', decimals_);
}

void NumericInput::commit()
{
    bool ok = false;
    const double typed = text().toDouble(&ok);
    const double before = value_;
    // Text that is no number yet ("", "-", ".") puts the applied value back.
    apply(ok ? typed : value_);
    if (value_ != before)
        emit valueEdited(value_);
}

void NumericInput::apply(double value)
{
    value_ = normalised(value);
    const QString shown = formatted();
    if (text() != shown)
        setText(shown);
    refreshHighlight();
}

// Clamped to the limits and rounded to the decimals shown, so the value is what the user sees.
double NumericInput::normalised(double value) const
{
    const double clamped = std::clamp(value, min_, max_);
    const double rounded = QString::number(clamped, 'f', decimals_).toDouble();
    const double inside = std::clamp(rounded, min_, max_);
    return inside == 0.0 ? 0.0 : inside; // no "-0.00"
}

void NumericInput::refreshHighlight()
{
    const bool red = marked_ || (highlight_ && isModifiedText());
    if (red == shownRed_)
        return;
    shownRed_ = red;
    // Only the text colour is set, and only while red: unmarked, the input reads the palette
    // in force then, not one taken at its creation (a theme changed meanwhile, say).
    QPalette own; // resolves nothing: what the input does not set, it inherits
    if (red)
        own.setColor(QPalette::Text, RedOn(palette().color(QPalette::Base)));
    setPalette(own);
}

} // namespace th
