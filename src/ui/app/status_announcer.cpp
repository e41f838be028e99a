#include "ui/app/status_announcer.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>

#include <memory>

namespace th {

StatusAnnouncer::StatusAnnouncer()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    clock_ = [started] { return started->elapsed(); };
    listening_ = [] { return QAccessible::isActive(); };
}

void StatusAnnouncer::offer(QLabel& panel, const QString& caption, const QString& text)
{
    if (panel.accessibleName().isEmpty())
        panel.setAccessibleName(caption); // from now on the label itself stays quiet
    if (!listening_())
        return;
    const QString name = caption + QStringLiteral(": ") + text.simplified();
    if (name == panel.accessibleName())
        return;
    const qint64 now = clock_();
    const auto last = lastAnnounced_.constFind(&panel);
    if (last != lastAnnounced_.constEnd() && now - *last < kPeriodMs)
        return; // the next offer after the quiet time brings the latest text
    lastAnnounced_.insert(&panel, now);
    panel.setAccessibleName(name);
}

} // namespace th
