/*
 * Drives the logger's serial line through QSerialPort and lists the serial devices Qt sees. Each
 * operation first checks that the port is open, and otherwise does nothing or returns zero. Reads
 * and queries pull what the driver holds into Qt's buffer with a zero-wait poll, and writes flush
 * at once. After either, the port is closed on a resource error, so an unplugged adapter turns
 * into silence. The device to open comes from devices_ by port number.
 */
#include "platform/qt_serial_port.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace th {

namespace {

constexpr int kMaxPortNumber = 256;

// "COM7" gives 7; "COMX", "ttyUSB0" and any other name give 0, meaning no number of its own.
int windowsPortNumber(const QString& name)
{
    if (!name.startsWith(QStringLiteral("COM")))
        return 0;
    bool ok = false;
    const int number = name.mid(3).toInt(&ok);
    return ok ? number : 0;
}

} // namespace

std::vector<SerialDevice> QtSerialDevices()
{
    auto infos = QSerialPortInfo::availablePorts();
    std::sort(infos.begin(), infos.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return a.systemLocation() < b.systemLocation();
    });
    std::vector<SerialDevice> devices;
    // Devices without a COM number take 1, 2, ... in sorted path order, so /dev/ttyUSB1 follows
    // /dev/ttyUSB0.
    int next = 1;
    for (const QSerialPortInfo& info : infos) {
        int number = windowsPortNumber(info.portName());
        if (number == 0)
            number = next++;
        // A number above 256, such as COM300, leaves the device out.
        if (number <= kMaxPortNumber)
            devices.push_back({number, info.description().toStdString(),
                info.manufacturer().toStdString(), info.systemLocation().toStdString()});
    }
    return devices;
}

QtSerialPort::QtSerialPort(Clock& clock, EventPump& pump)
    : SerialPort(clock, pump)
    , devices_(QtSerialDevices)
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
    // Closing first lets open() be called again to switch to another port number.
    close();
    const std::string path = devices_.pathFor(portNumber());
    if (path.empty())
        return false;
    port_.setPortName(QString::fromStdString(path));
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
    // Pulling first makes the clear discard bytes the driver held as well, not only those already
    // in Qt's buffer.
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
    // dropIfUnplugged may have just closed the port, and a closed port reports nothing unsent.
    return port_.isOpen() ? static_cast<int>(port_.bytesToWrite()) : 0;
}

int QtSerialPort::readAvailable(std::uint8_t* buffer, int n)
{
    if (!port_.isOpen())
        return 0;
    const qint64 got = port_.read(reinterpret_cast<char*>(buffer), n);
    // A failed read returns -1, which callers see as nothing read.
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
