#include "widgets/accessible_widgets.h"

#include "widgets/needle_gauge.h"
#include "widgets/numeric_label.h"
#include "widgets/strip_chart.h"
#include "widgets/value_box.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <cmath>

namespace th {

namespace {

QString NameOf(const QWidget* widget)
{
    return widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName();
}

class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(NeedleGauge* gauge)
        : QAccessibleWidget(gauge, QAccessible::Dial)
    {
    }
    [[nodiscard]] NeedleGauge* gauge() const { return static_cast<NeedleGauge*>(widget()); }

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
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return gauge()->value(); }
    void setCurrentValue(const QVariant&) override { } // a meter, not a control
    QVariant maximumValue() const override { return gauge()->maximum(); }
    QVariant minimumValue() const override { return gauge()->minimum(); }
    QVariant minimumStepSize() const override { return 0.0; }
};

class ValueBoxAccessible : public QAccessibleWidget {
public:
    explicit ValueBoxAccessible(ValueBox* box)
        : QAccessibleWidget(box, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        const auto* box = static_cast<const ValueBox*>(widget());
        if (t == QAccessible::Value)
            return box->text().trimmed();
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

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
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
