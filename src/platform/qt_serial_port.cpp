#include "platform/qt_serial_port.h"

namespace th {

QtSerialPort::QtSerialPort(Clock& clock, EventPump& pump)
    : SerialPort(clock, pump)
{
    // A log download asks for 16384 bytes at once: the port's own buffer must hold them all.
    port_.setReadBufferSize(0);
}

bool QtSerialPort::isOpen() const
{
    return port_.isOpen();
}

bool QtSerialPort::open()
{
    close();
    const QString path = devices_.pathFor(portNumber());
    if (path.isEmpty())
        return false;
    port_.setPortName(path);
    if (!port_.open(QIODevice::ReadWrite))
        return false;
    port_.setBaudRate(QSerialPort::Baud115200);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

void QtSerialPort::close()
{
    if (port_.isOpen())
        port_.close();
}

void QtSerialPort::setBaudRate(int rate)
{
    if (port_.isOpen())
        port_.setBaudRate(rate);
}

void QtSerialPort::purgeInput()
{
    if (!port_.isOpen())
        return;
    pullIncoming();
    port_.clear(QSerialPort::Input);
}

void QtSerialPort::purgeBoth()
{
    if (!port_.isOpen())
        return;
    pullIncoming();
    port_.clear(QSerialPort::AllDirections);
}

void QtSerialPort::write(const std::uint8_t* data, int n)
{
    if (!port_.isOpen() || n <= 0)
        return;
    port_.write(reinterpret_cast<const char*>(data), n);
    port_.flush();
    dropIfUnplugged();
}

int QtSerialPort::bytesWaiting()
{
    if (!port_.isOpen())
        return 0;
    pullIncoming();
    return static_cast<int>(port_.bytesAvailable());
}

int QtSerialPort::bytesNotYetSent()
{
    if (!port_.isOpen())
        return 0;
    port_.flush();
    dropIfUnplugged();
    return port_.isOpen() ? static_cast<int>(port_.bytesToWrite()) : 0;
}

int QtSerialPort::readAvailable(std::uint8_t* buffer, int n)
{
    if (!port_.isOpen())
        return 0;
    const qint64 got = port_.read(reinterpret_cast<char*>(buffer), n);
    return got > 0 ? static_cast<int>(got) : 0;
}

void QtSerialPort::pullIncoming()
{
    // Takes what the driver holds into the port's buffer without waiting.
    port_.waitForReadyRead(0);
    dropIfUnplugged();
}

void QtSerialPort::dropIfUnplugged()
{
    // An unplugged device reads nothing from now on; the link notices the silence.
    if (port_.error() == QSerialPort::ResourceError)
        port_.close();
}

} // namespace th
