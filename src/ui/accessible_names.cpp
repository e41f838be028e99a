/*
 * Gives each interactive control under a root widget an accessible name when it has none.
 * NameUnnamedControls walks all descendants of the root and keeps those that IsAccessibleControl
 * accepts and whose accessible name is empty. Each kept control is named by the first of these
 * that is found: a label whose buddy is the control, or the label just before it in its layout.
 * Failing both, it takes its own or its nearest named ancestor's object name, prefixed with the
 * nearest group box title.
 */
#include "ui/accessible_names.h"

#include "ui/link_indicator_panel.h"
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
    // Removes mnemonic ampersands and collapses whitespace, so "&Port  name" becomes "Port name".
    return text.remove(QLatin1Char('&')).simplified();
}

QString AccessibleName(QWidget& widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    // Asks the accessibility interface, so a name supplied by the widget's own accessible
    // implementation also counts as a name.
    return face != nullptr ? face->text(QAccessible::Name).trimmed() : QString();
}

// The label just before the widget in its layout: the cell to its left in a grid, the item
// before it in a row or column.
QString LabelBefore(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    const QLayout* layout = parent != nullptr ? parent->layout() : nullptr;
    if (layout == nullptr)
        return {};
    const int index = layout->indexOf(&widget);
    if (index < 0)
        return {};
    QLayoutItem* before = nullptr;
    // In a grid, the same row is searched leftwards and the nearest label cell wins, even past
    // non-label cells.
    if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0 && before == nullptr; --c) {
            QLayoutItem* item = grid->itemAtPosition(row, c);
            if (item != nullptr && qobject_cast<QLabel*>(item->widget()))
                before = item;
        }
    } else if (index > 0) {
        // In other layouts only the item just before the widget counts, and only if it is a label.
        before = layout->itemAt(index - 1);
    }
    const auto* label = before != nullptr ? qobject_cast<QLabel*>(before->widget()) : nullptr;
    return label != nullptr ? Plain(label->text()) : QString();
}

QString BuddyLabel(const QWidget& widget, const QWidget& root)
{
    // The first label found among the root's descendants whose buddy is this widget wins.
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->buddy() == &widget)
            return Plain(label->text());
    }
    return {};
}

QString GroupCaption(const QWidget& widget)
{
    // The walk goes up to the top-level window, not only to root.
    for (const QWidget* at = widget.parentWidget(); at != nullptr; at = at->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(at))
            return Plain(group->title());
    }
    return {};
}

QString NameFor(QWidget& widget, const QWidget& root)
{
    // A buddy label is preferred over a layout neighbour.
    for (QString name : {BuddyLabel(widget, root), LabelBefore(widget)}) {
        if (!name.isEmpty())
            return name;
    }
    // Else what the program calls it, or the part it belongs to.
    QString own;
    // Stops before root, so root's own object name is never used; the first non-empty name wins.
    for (const QWidget* at = &widget; at != &root && own.isEmpty(); at = at->parentWidget())
        own = at->objectName();
    const QString group = GroupCaption(widget);
    // With both parts empty the result is empty. A group titled "Serial" with own name "cmbPort"
    // gives "Serial cmbPort".
    return group.isEmpty() ? own : group + QLatin1Char(' ') + own;
}

} // namespace

bool IsAccessibleControl(const QWidget& widget)
{
    const QWidget* w = &widget;
    // A scroll area's own scroll bars are read through the area.
    const QWidget* parent = w->parentWidget();
    // Widgets whose parent's object name starts with this prefix are skipped.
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
        // findChildren returns descendants only, so root itself is never renamed, and a control
        // that already has a name keeps it.
        if (IsAccessibleControl(*widget) && AccessibleName(*widget).isEmpty())
            widget->setAccessibleName(NameFor(*widget, root));
    }
}

} // namespace th
