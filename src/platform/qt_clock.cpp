/*
 * Backs the core's clock sleep and event pumping with Qt's own calls.
 */
#include "platform/qt_clock.h"

#include <QCoreApplication>
#include <QThread>

namespace th {

void QtClock::sleepMs(std::uint32_t ms)
{
    QThread::msleep(ms);
}

void QtEventPump::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace th
