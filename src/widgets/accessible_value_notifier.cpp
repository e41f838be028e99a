/*
 * Keeps one process-wide notifier that, every kPeriodMs while its listening test passes, reads the
 * accessible Value text of each watched widget and raises Qt accessibility events for those whose
 * text changed since the last round. watch() registers a widget through a QPointer, so a destroyed
 * widget is dropped at the next look, and starts the timer on the first watch.
 */
#include "widgets/accessible_value_notifier.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QWidget>

namespace th {

AccessibleValueNotifier& AccessibleValueNotifier::instance()
{
    // A function-local static, built on the first call.
    static AccessibleValueNotifier notifier;
    return notifier;
}

AccessibleValueNotifier::AccessibleValueNotifier()
    : listening_([] { return QAccessible::isActive(); })
{
    timer_.setInterval(kPeriodMs);
    connect(&timer_, &QTimer::timeout, this, &AccessibleValueNotifier::look);
}

void AccessibleValueNotifier::watch(QWidget* widget)
{
    if (widget == nullptr)
        return;
    const auto known = widgets_.constFind(widget);
    // A widget already watched and alive is left as it is; a key whose pointer went null, because
    // a new widget took a destroyed one's address, is watched anew with its told text forgotten.
    if (known != widgets_.constEnd() && !known.value().isNull())
        return;
    widgets_.insert(widget, widget);
    told_.remove(widget);
    if (!timer_.isActive())
        timer_.start();
}

int AccessibleValueNotifier::look()
{
    // While nobody listens nothing is read and no told text moves on, so a change is reported once
    // listening resumes, against the value told last.
    if (!listening_())
        return 0;
    int told = 0;
    for (auto it = widgets_.begin(); it != widgets_.end();) {
        QWidget* widget = it.value();
        // A QPointer turns null when its widget is destroyed; its entries in both hashes go with
        // it.
        if (widget == nullptr) {
            told_.remove(it.key());
            it = widgets_.erase(it);
            continue;
        }
        // Advanced before the checks below so that each continue moves on.
        ++it;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (face == nullptr)
            continue;
        const QString now = face->text(QAccessible::Value);
        // A widget not told before gets an empty string here, so its first look reports any
        // non-empty value.
        QString& before = told_[widget];
        if (now == before)
            continue;
        tell(widget, before, now);
        before = now;
        ++told;
    }
    return told;
}

void AccessibleValueNotifier::tell(QWidget* widget, const QString& before, const QString& now)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // A text update is sent only for an interface with a text interface, and a value change only
    // for one with a value interface; a widget with both gets both events.
    if (face->textInterface() != nullptr) {
        QAccessibleTextUpdateEvent event(widget, 0, before, now);
        QAccessible::updateAccessibility(&event);
    }
    if (QAccessibleValueInterface* value = face->valueInterface()) {
        QAccessibleValueChangeEvent event(widget, value->currentValue());
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace th
