#pragma once

#include <QLineEdit>

namespace th {

// A number within limits, typed by the user and shown with a fixed number of decimals. Text
// is parsed and formatted with '.' as the decimal separator whatever the locale. Typing is
// limited to digits, one '.' and, when the lower limit is negative, one leading '-'; the typed
// number is applied (clamped to the limits, rounded to the decimals) when editing finishes.
class NumericInput : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericInput(QWidget* parent = nullptr);

    // Reapplies the current value within the new limits (no valueEdited signal).
    void setRange(double min, double max);
    void setDecimals(int decimals);
    // Applies a value from the program: clamped, rounded, shown; no valueEdited signal.
    // A value that is not a number is ignored.
    void setValue(double value);
    // Red text while the typed text differs from the applied value.
    void setChangedHighlight(bool on);
    // Red text whatever the text: the owner marks the input as changed and not yet taken over,
    // until it unmarks it.
    void setMarked(bool marked);

    [[nodiscard]] double value() const { return value_; }
    [[nodiscard]] double minimum() const { return min_; }
    [[nodiscard]] double maximum() const { return max_; }
    [[nodiscard]] int decimals() const { return decimals_; }
    [[nodiscard]] bool changedHighlight() const { return highlight_; }
    [[nodiscard]] bool marked() const { return marked_; }
    // True while the text shown is not the applied value.
    [[nodiscard]] bool isModifiedText() const;
    // The applied value as it is shown.
    [[nodiscard]] QString formatted() const;

signals:
    // The user changed the value (Enter or leaving the input).
    void valueEdited(double value);

private:
    void commit();
    void apply(double value);
    [[nodiscard]] double normalised(double value) const;
    void refreshHighlight();

    double min_ = 0.0;
    double max_ = 100.0;
    int decimals_ = 0;
    double value_ = 0.0;
    bool highlight_ = false;
    bool marked_ = false;
    bool shownRed_ = false;
    class Validator;
    Validator* validator_ = nullptr;
};

} // namespace th
