#include "widgets/accessible_widgets.h"

#include "widgets/accessible_value_notifier.h"
#include "widgets/needle_gauge.h"
#include "widgets/numeric_label.h"
#include "widgets/read_only_text.h"
#include "widgets/strip_chart.h"
#include "widgets/value_box.h"

#include <QAbstractItemView>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QPushButton>

#include <cmath>

namespace th {

namespace {

QString NameOf(const QWidget* widget)
{
    return widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName();
}

class GaugeAccessible : public QAccessibleWidget,
                        public QAccessibleValueInterface,
                        public ReadOnlyText {
public:
    explicit GaugeAccessible(NeedleGauge* gauge)
        : QAccessibleWidget(gauge, QAccessible::Dial)
    {
        AccessibleValueNotifier::instance().watch(gauge);
    }
    [[nodiscard]] NeedleGauge* gauge() const { return static_cast<NeedleGauge*>(widget()); }

    using ReadOnlyText::text;

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return NameOf(gauge());
        case QAccessible::Value:
            return gauge()->valueText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // What the face shows: the value with its unit and any warning.
    QString shownText() const override { return gauge()->valueText(); }
    QVariant currentValue() const override { return gauge()->value(); }
    void setCurrentValue(const QVariant&) override { } // a meter, not a control
    QVariant maximumValue() const override { return gauge()->maximum(); }
    QVariant minimumValue() const override { return gauge()->minimum(); }
    QVariant minimumStepSize() const override { return 0.0; }
};

class ValueBoxAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit ValueBoxAccessible(ValueBox* box)
        : QAccessibleWidget(box, QAccessible::StaticText)
    {
        AccessibleValueNotifier::instance().watch(box);
    }
    using ReadOnlyText::text;
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString shownText() const override
    {
        return static_cast<const ValueBox*>(widget())->text().trimmed();
    }
    QString text(QAccessible::Text t) const override
    {
        const auto* box = static_cast<const ValueBox*>(widget());
        if (t == QAccessible::Value)
            return shownText();
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // A read-out's caption and unit are its name.
        if (const auto* label = qobject_cast<const NumericLabel*>(box->parentWidget())) {
            const QString unit = label->unit().trimmed();
            const QString caption = label->caption().trimmed();
            if (!caption.isEmpty())
                return unit.isEmpty() ? caption : caption + QStringLiteral(" (") + unit + u')';
        }
        return NameOf(box);
    }
};

class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(StripChart* chart)
        : QAccessibleWidget(chart, QAccessible::Chart)
    {
    }
    [[nodiscard]] const StripChart* chart() const
    {
        return static_cast<const StripChart*>(widget());
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString caption = chart()->caption().trimmed();
            return caption.isEmpty() ? NameOf(chart())
                                     : NameOf(chart()) + QStringLiteral(": ") + caption;
        }
        case QAccessible::Description:
            return QStringLiteral("Scale %1 to %2")
                .arg(chart()->yBottom(), 0, 'f', chart()->axisDecimals())
                .arg(chart()->yTop(), 0, 'f', chart()->axisDecimals());
        case QAccessible::Value:
            return cursorValue();
        default:
            return QAccessibleWidget::text(t);
        }
    }

private:
    // In review: the value of the line at the cursor.
    [[nodiscard]] QString cursorValue() const
    {
        if (!chart()->cursorVisible() || chart()->pointCount() == 0)
            return {};
        const int at = static_cast<int>(std::lround(chart()->cursorX() - chart()->lineStart()));
        return QString::number(chart()->pointValue(at), 'f', 2);
    }
};

// A list to choose from, named by its caption. Qt's own interface calls it by the entry it shows
// on this desktop (a screen reader there is to find the caption by the label's relation, which
// a grid of captions does not give); the entry stays its value.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }
    [[nodiscard]] QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value
            || (t == QAccessible::Name && box()->accessibleName().isEmpty()))
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    // The list of entries, as it pops up.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child != nullptr && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A push button, one that stays down while its mode lasts (Review, Monitor) included. Qt's own
// interface offers such a button only "Toggle", which flips it without a click, so an assistive
// tool that acts on it would change the look but never give the command: here every action is
// a click, as a key or the mouse makes it.
class PushButtonAccessible : public QAccessibleWidget {
public:
    explicit PushButtonAccessible(QPushButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    [[nodiscard]] QPushButton* button() const { return static_cast<QPushButton*>(widget()); }

    QAccessible::Role role() const override
    {
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        state.defaultButton = button()->isDefault();
        return state;
    }
    QStringList actionNames() const override
    {
        if (!button()->isEnabled())
            return {};
        return {button()->isCheckable() ? toggleAction() : pressAction()};
    }
    void doAction(const QString& action) override
    {
        if (button()->isEnabled() && (action == pressAction() || action == toggleAction()))
            button()->animateClick();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QPushButton")) {
        auto* button = static_cast<QPushButton*>(object);
        // One with a menu keeps Qt's interface, which opens it.
        return button->menu() != nullptr ? nullptr : new PushButtonAccessible(button);
    }
    if (className == QLatin1String("QComboBox")) {
        auto* box = static_cast<QComboBox*>(object);
        // One that is edited keeps Qt's interface, which reads its line.
        return box->isEditable() ? nullptr : new ComboBoxAccessible(box);
    }
    if (className == QLatin1String("th::NeedleGauge"))
        return new GaugeAccessible(static_cast<NeedleGauge*>(object));
    if (className == QLatin1String("th::ValueBox"))
        return new ValueBoxAccessible(static_cast<ValueBox*>(object));
    if (className == QLatin1String("th::StripChart"))
        return new ChartAccessible(static_cast<StripChart*>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleWidgets()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

} // namespace th
