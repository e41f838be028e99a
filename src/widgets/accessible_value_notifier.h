#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

namespace th {

// Tells a screen reader that a read-out's value changed, at a human rate: once a second at
// most, with the value it shows then, and only for read-outs a screen reader has asked about.
// A value that changes with every frame thus costs one look a second, and nothing at all while
// no screen reader listens.
class AccessibleValueNotifier final : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1000;

    // The one the read-outs' accessible interfaces report to.
    static AccessibleValueNotifier& instance();
    // From now on, changes of the widget's value are told.
    void watch(QWidget* widget);
    // Whether a screen reader listens; the accessibility bridge's word unless set.
    void setListening(std::function<bool()> listening) { listening_ = std::move(listening); }
    // One round of looks, as the timer makes it; returns how many changes it told.
    int look();

private:
    AccessibleValueNotifier();
    static void tell(QWidget* widget, const QString& before, const QString& now);

    std::function<bool()> listening_;

    QTimer timer_;
    QHash<QWidget*, QPointer<QWidget>> widgets_;
    QHash<QWidget*, QString> told_;
};

} // namespace th
