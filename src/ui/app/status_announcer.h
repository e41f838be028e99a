#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QLabel;

namespace th {

// Tells a screen reader what the status panels show, at a human rate: a change after a quiet
// second goes out at once, and a panel that changes with every frame (a recording's frame
// count) is heard at most once a second, with its latest text. The panel's accessible name
// carries caption and text; a label with a name of its own announces nothing by itself.
class StatusAnnouncer {
public:
    using Clock = std::function<qint64()>; // milliseconds, rising
    static constexpr qint64 kPeriodMs = 1000;

    StatusAnnouncer();
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Whether a screen reader listens; the accessibility bridge's word unless set.
    void setListening(std::function<bool()> listening) { listening_ = std::move(listening); }

    // The panel shows text now. Called on every tick; costs nothing while no screen reader
    // listens.
    void offer(QLabel& panel, const QString& caption, const QString& text);

private:
    Clock clock_;
    std::function<bool()> listening_;
    QHash<const QLabel*, qint64> lastAnnounced_;
};

} // namespace th
