#include "ui/settings/analog_adjust_dialog.h"

#include "ui/app/qt_text.h"
#include "widgets/numeric_input.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace th {
namespace {

constexpr int kInputWidth = 90;
constexpr int kGroupGap = 8;
constexpr std::size_t kFirstReferenceInput = 5;
constexpr std::size_t kFirstGearInput = 6;

// The offsets, the reference voltage and the gear ratios, each group apart from the next.
[[nodiscard]] int RowOf(std::size_t input)
{
    const std::size_t gaps
        = (input >= kFirstReferenceInput ? 1 : 0) + (input >= kFirstGearInput ? 1 : 0);
    return static_cast<int>(input + gaps);
}

[[nodiscard]] bool IsEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Title only: the window is closed by its "Close Window" button, so that closing always
// goes through the write.
AnalogAdjustDialog::AnalogAdjustDialog(Settings& settings, SettingsState& state,
    const SettingsFile& file, std::function<void()> applied, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , adjust_(settings, state, file, std::move(applied))
{
    setObjectName(QStringLiteral("frmAnalogAdjust"));
    setWindowTitle(ToQString(AnalogAdjust::kTitle));
    setModal(true);

    auto* heading = new QLabel(ToQString(AnalogAdjust::kHeading), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    close_ = new QPushButton(ToQString(AnalogAdjust::kCloseCaption), this);
    close_->setObjectName(QStringLiteral("btnCloseWindow"));
    close_->setAutoDefault(false); // Enter belongs to the inputs
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(buildInputs());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showModel();
}

QWidget* AnalogAdjustDialog::buildInputs()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 6, 0, 6);
    grid->setColumnStretch(0, 1);
    grid->setRowMinimumHeight(RowOf(kFirstReferenceInput) - 1, kGroupGap);
    grid->setRowMinimumHeight(RowOf(kFirstGearInput) - 1, kGroupGap);
    const auto defs = AnalogAdjust::Defs();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        auto* input = new NumericInput(panel);
        input->setObjectName(ToQString(defs[i].objectName));
        input->setRange(defs[i].min, defs[i].max);
        input->setDecimals(defs[i].decimals);
        input->setFixedWidth(kInputWidth);
        input->installEventFilter(this);
        connect(input, &QLineEdit::textEdited, this, [this, i] { markChanged(i); });
        connect(input, &NumericInput::valueEdited, this,
            [this, i](double value) { adjust_.SetValue(i, value); });
        auto* caption = new QLabel(ToQString(defs[i].caption), panel);
        caption->setBuddy(input);
        const int row = RowOf(i);
        grid->addWidget(caption, row, 0);
        grid->addWidget(input, row, 1);
        inputs_[i] = input;
    }
    return panel;
}

void AnalogAdjustDialog::markChanged(std::size_t index)
{
    adjust_.InputClick(index);
    inputs_[index]->setMarked(true);
}

// The window sees Enter before the input it was typed into, and a click before the input
// takes the focus.
bool AnalogAdjustDialog::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress)
        markChanged(static_cast<std::size_t>(index));
    if (IsEnter(event)) {
        Enter();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Enter anywhere else in the window (the close button has the focus, say) applies as well.
void AnalogAdjustDialog::keyPressEvent(QKeyEvent* event)
{
    if (IsEnter(event)) {
        Enter();
        return;
    }
    QDialog::keyPressEvent(event);
}

int AnalogAdjustDialog::indexOf(const QObject* object) const
{
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (inputs_[i] == object)
            return static_cast<int>(i);
    }
    return -1;
}

// Text still being typed counts as entered: the input holds it within its limits (text that
// is no number yet puts the value back), and the window takes it over.
void AnalogAdjustDialog::takeTypedText()
{
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        NumericInput* input = inputs_[i];
        if (!input->isModifiedText())
            continue;
        bool ok = false;
        const double typed = input->text().toDouble(&ok);
        input->setValue(ok ? typed : input->value());
        adjust_.SetValue(i, input->value());
    }
}

void AnalogAdjustDialog::Enter()
{
    takeTypedText();
    adjust_.Enter();
    adjust_.Fill(); // the values in force, after the limits of applying them
    showModel();
}

void AnalogAdjustDialog::showModel()
{
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        const AnalogInputState& state = adjust_.Input(i);
        inputs_[i]->setValue(state.value);
        // Red from the click until Enter or close takes the value over, even after the input
        // has applied it on leaving.
        inputs_[i]->setMarked(state.changed);
    }
}

// The settings may have changed since the last opening (a loaded log brings its own offsets
// and reference voltage); closing must not put old values back.
void AnalogAdjustDialog::showEvent(QShowEvent* event)
{
    adjust_.Fill();
    showModel();
    QDialog::showEvent(event);
}

// Every way of closing ends here: the button and Esc.
void AnalogAdjustDialog::done(int result)
{
    if (isVisible()) {
        takeTypedText();
        lastWriteOk_ = adjust_.Close();
        adjust_.Fill();
        showModel();
    }
    QDialog::done(result);
}

} // namespace th
