#include "ui/app/accessible_names.h"

#include "ui/link/link_indicator_panel.h"
#include "widgets/needle_gauge.h"
#include "widgets/strip_chart.h"
#include "widgets/value_box.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>

namespace th {

namespace {

QString Plain(QString text)
{
    return text.remove(QLatin1Char('&')).simplified();
}

QString AccessibleName(QWidget& widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face != nullptr ? face->text(QAccessible::Name).trimmed() : QString();
}

QString LabelText(const QLayoutItem* item)
{
    const auto* label = item != nullptr ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
    return label != nullptr ? Plain(label->text()) : QString();
}

// A column's caption as it reads after a row's: "Smoothing" under "Wideband Input" is
// "Wideband Input smoothing"; a word in capitals (TPS) stays as it is.
QString AfterRowCaption(QString header)
{
    if (header.size() > 1 && header.at(0).isUpper() && header.at(1).isLower())
        header[0] = header.at(0).toLower();
    return header;
}

// In a grid: the label nearest to the left in the widget's row, followed by the caption at the
// head of its column when the grid has one (a label in the first row).
QString GridCaption(const QGridLayout& grid, int index)
{
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid.getItemPosition(index, &row, &column, &rows, &columns);
    QString caption;
    for (int c = column - 1; c >= 0 && caption.isEmpty(); --c)
        caption = LabelText(grid.itemAtPosition(row, c));
    const QString header = row > 0 ? LabelText(grid.itemAtPosition(0, column)) : QString();
    if (caption.isEmpty() || header.isEmpty())
        return caption.isEmpty() ? header : caption;
    return caption + QLatin1Char(' ') + AfterRowCaption(header);
}

// The caption the widget's layout puts before it: see GridCaption, or the label just before it
// in a row or column.
QString LabelBefore(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    const QLayout* layout = parent != nullptr ? parent->layout() : nullptr;
    if (layout == nullptr)
        return {};
    const int index = layout->indexOf(&widget);
    if (index < 0)
        return {};
    if (const auto* grid = qobject_cast<const QGridLayout*>(layout))
        return GridCaption(*grid, index);
    return index > 0 ? LabelText(layout->itemAt(index - 1)) : QString();
}

QString BuddyLabel(const QWidget& widget, const QWidget& root)
{
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->buddy() == &widget)
            return Plain(label->text());
    }
    return {};
}

QString GroupCaption(const QWidget& widget)
{
    for (const QWidget* at = widget.parentWidget(); at != nullptr; at = at->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(at))
            return Plain(group->title());
    }
    return {};
}

QString NameFor(QWidget& widget, const QWidget& root)
{
    if (QString name = BuddyLabel(widget, root); !name.isEmpty())
        return name;
    // A part of a composite (the box of a read-out) goes by the composite's caption.
    for (const QWidget* at = &widget; at != nullptr && at != &root; at = at->parentWidget()) {
        if (QString name = LabelBefore(*at); !name.isEmpty())
            return name;
        if (qobject_cast<const QGroupBox*>(at->parentWidget()))
            break;
    }
    // Else what the program calls it, or the part it belongs to.
    QString own;
    for (const QWidget* at = &widget; at != &root && own.isEmpty(); at = at->parentWidget())
        own = at->objectName();
    const QString group = GroupCaption(widget);
    return group.isEmpty() ? own : group + QLatin1Char(' ') + own;
}

// A button, check box or radio button says what it is, and the painted read-outs name
// themselves by their captions; an input, a list or a box of values would otherwise be called
// by what it holds or by its group.
bool NamedByItsOwnText(const QWidget& widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return !Plain(button->text()).isEmpty();
    return qobject_cast<const NeedleGauge*>(&widget) || qobject_cast<const StripChart*>(&widget)
        || qobject_cast<const ValueBox*>(&widget)
        || qobject_cast<const LinkIndicatorPanel*>(&widget);
}

} // namespace

bool IsAccessibleControl(const QWidget& widget)
{
    const QWidget* w = &widget;
    // A scroll area's own scroll bars are read through the area.
    const QWidget* parent = w->parentWidget();
    if (parent != nullptr && parent->objectName().startsWith(QLatin1String("qt_scrollarea")))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w)
        || qobject_cast<const QTabBar*>(w) || qobject_cast<const QProgressBar*>(w)
        || qobject_cast<const NeedleGauge*>(w) || qobject_cast<const StripChart*>(w)
        || qobject_cast<const ValueBox*>(w) || qobject_cast<const LinkIndicatorPanel*>(w);
}

void NameUnnamedControls(QWidget& root)
{
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!IsAccessibleControl(*widget) || !widget->accessibleName().isEmpty())
            continue;
        // What Qt would say for it (its current value, its group's title) is no name of its own.
        if (NamedByItsOwnText(*widget) && !AccessibleName(*widget).isEmpty())
            continue;
        widget->setAccessibleName(NameFor(*widget, root));
    }
}

} // namespace th
