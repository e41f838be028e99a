// The native serial adapter against a pseudo-terminal pair: this test holds the far end, as the
// logger would, and the adapter opens the terminal side.
#include "link/posix_serial_port.h"
#include "platform/qt_clock.h"

#include <QtTest>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWaitMs = 20000; // only guards against a hang

// Produces n deterministic bytes, each below 251; pattern(3) is {0, 7, 14}. Different seeds give
// different sequences, so bytes left over from an earlier batch would cause a mismatch.
std::vector<std::uint8_t> pattern(int n, int seed = 0)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + seed) % 251);
    return bytes;
}

// The logger's end of the line.
class FarEnd {
public:
    FarEnd()
    {
        // Opens the master side of a pseudo-terminal; the slave path is recorded only if every
        // setup call succeeds, otherwise it stays empty and init fails.
        fd_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd_ >= 0 && grantpt(fd_) == 0 && unlockpt(fd_) == 0 && ptsname(fd_) != nullptr)
            path_ = QString::fromLocal8Bit(ptsname(fd_));
        if (fd_ >= 0)
            fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~FarEnd() { unplug(); }
    FarEnd(const FarEnd&) = delete;
    FarEnd& operator=(const FarEnd&) = delete;

    const QString& path() const { return path_; }
    void unplug()
    {
        // Closing the master is how the unplug tests make the adapter's side fail; fd_ = -1 makes
        // a second call harmless.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Sends what the terminal takes now; returns how many bytes went.
    int send(const std::uint8_t* data, int n)
    {
        // With O_NONBLOCK, write may take only part of the data or fail; a failure counts as 0
        // bytes sent.
        const ssize_t sent = ::write(fd_, data, static_cast<std::size_t>(n));
        return sent > 0 ? static_cast<int>(sent) : 0;
    }
    void sendAll(const std::vector<std::uint8_t>& bytes)
    {
        // sendAll demands that everything goes in one write, so it is used only for batches small
        // enough for the terminal queue.
        QCOMPARE(
            send(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    }
    // Receives until n bytes came or the line stays quiet for a while.
    std::vector<std::uint8_t> receive(int n, const std::function<void()>& meanwhile = {})
    {
        std::vector<std::uint8_t> got;
        std::uint8_t buffer[4096];
        // The timer restarts on every read, so kWaitMs counts from the last byte received, not
        // from the call.
        QElapsedTimer quiet;
        quiet.start();
        while (static_cast<int>(got.size()) < n && quiet.elapsed() < kWaitMs) {
            // Lets the caller poke the adapter between polls, so it keeps working while the far
            // end reads.
            if (meanwhile)
                meanwhile();
            pollfd p{fd_, POLLIN, 0};
            // Waits up to 10 ms for data and loops on a timeout.
            if (::poll(&p, 1, 10) <= 0)
                continue;
            const ssize_t r = ::read(fd_, buffer, sizeof buffer);
            if (r > 0) {
                got.insert(got.end(), buffer, buffer + r);
                quiet.restart();
            }
        }
        return got;
    }

private:
    int fd_ = -1;
    QString path_;
};

std::vector<std::uint8_t> readFrom(th::SerialPort& port, int n)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    // Shrinks the buffer to the count actually read; a return of 0 gives an empty vector.
    bytes.resize(static_cast<std::size_t>(port.read(bytes.data(), n)));
    return bytes;
}

} // namespace

class PosixSerialPortTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each slot gets a fresh terminal pair, so no bytes carry over between slots.
        far_ = std::make_unique<FarEnd>();
        QVERIFY(!far_->path().isEmpty());
        port_ = std::make_unique<th::PosixSerialPort>(clock_, pump_);
        // The adapter is pointed at this pseudo-terminal's path instead of finding a device
        // itself.
        port_->forceDevice(far_->path().toStdString());
        QVERIFY(port_->open());
    }

    void cleanup()
    {
        // The port is destroyed before the far end, so the adapter closes while the master is
        // still open.
        port_.reset();
        far_.reset();
    }

    void countsWaitingBytesAndReadsThemInPieces()
    {
        const auto sent = pattern(180);
        far_->sendAll(sent);
        QVERIFY(port_->waitForBytes(180, kWaitMs));
        QCOMPARE(port_->bytesWaiting(), 180);
        auto got = readFrom(*port_, 100);
        // After 100 of the 180 bytes are taken, 80 remain queued in order.
        QCOMPARE(port_->bytesWaiting(), 80);
        const auto rest = readFrom(*port_, 80);
        got.insert(got.end(), rest.begin(), rest.end());
        QCOMPARE(got, sent);
        QCOMPARE(port_->bytesWaiting(), 0);
    }

    void readReturnsWhatCameWithinTheTimeout()
    {
        far_->sendAll(pattern(3));
        QVERIFY(port_->waitForBytes(3, kWaitMs));
        // Asking for 5 bytes with only 3 available returns the 3 rather than waiting for more.
        QCOMPARE(readFrom(*port_, 5), pattern(3));
    }

    void purgeDiscardsOnlyWhatCameBefore()
    {
        far_->sendAll(pattern(50));
        QVERIFY(port_->waitForBytes(50, kWaitMs));
        port_->purgeInput();
        QCOMPARE(port_->bytesWaiting(), 0);
        far_->sendAll(pattern(20, 3));
        QVERIFY(port_->waitForBytes(20, kWaitMs));
        port_->purgeBoth();
        QCOMPARE(port_->bytesWaiting(), 0);
        far_->sendAll(pattern(10, 5));
        QVERIFY(port_->waitForBytes(10, kWaitMs));
        // Both purges emptied the queue, so only the seed-5 batch arrives, intact.
        QCOMPARE(readFrom(*port_, 10), pattern(10, 5));
    }

    // The terminal's own input queue holds a few kilobytes; a log chunk is 16384 bytes.
    void waitsForAChunkLargerThanTheDriverHolds()
    {
        constexpr int kChunk = 16384;
        const auto sent = pattern(kChunk + 100);
        int offset = 0;
        QElapsedTimer spent;
        spent.start();
        // The far end can push only as much as the terminal queue holds, so it sends in pieces
        // while the adapter is polled to drain the queue.
        while (offset < static_cast<int>(sent.size()) && spent.elapsed() < 10 * kWaitMs) {
            offset += far_->send(sent.data() + offset, static_cast<int>(sent.size()) - offset);
            (void)port_->bytesWaiting();
            QTest::qWait(1);
        }
        QCOMPARE(offset, static_cast<int>(sent.size()));
        QVERIFY(port_->waitForBytes(kChunk, kWaitMs));
        auto got = readFrom(*port_, kChunk);
        QVERIFY(port_->waitForBytes(100, kWaitMs));
        const auto tail = readFrom(*port_, 100);
        got.insert(got.end(), tail.begin(), tail.end());
        QCOMPARE(got, sent);
    }

    void writesEveryByteInOrderWhenTheLineBacksUp()
    {
        // Packets until the terminal refuses part of one and the adapter keeps the rest.
        constexpr int kPacket = 1000;
        std::vector<std::uint8_t> sent;
        // Writes 1000-byte packets, up to 500 of them, until the adapter reports a backlog, which
        // shows a write that the terminal only partly accepted.
        for (int i = 0; i < 500 && port_->bytesNotYetSent() == 0; ++i) {
            const auto packet = pattern(kPacket, i);
            port_->write(packet.data(), kPacket);
            sent.insert(sent.end(), packet.begin(), packet.end());
        }
        QVERIFY(port_->bytesNotYetSent() > 0);
        const auto got = far_->receive(
            static_cast<int>(sent.size()), [this] { (void)port_->bytesNotYetSent(); });
        QCOMPARE(got.size(), sent.size());
        QVERIFY(got == sent);
        // Once everything has arrived, the backlog is empty.
        QCOMPARE(port_->bytesNotYetSent(), 0);
    }

    void unplugClosesThePort_data()
    {
        // Each operation number selects one branch of the switch below.
        QTest::addColumn<int>("operation");
        QTest::newRow("bytes waiting") << 0;
        QTest::newRow("read") << 1;
        QTest::newRow("bytes not yet sent") << 2;
        QTest::newRow("purge") << 3;
    }

    // The link learns of a lost device from a closed port, as from any other.
    void unplugClosesThePort()
    {
        QFETCH(int, operation);
        // Closing the master makes every port operation fail.
        far_->unplug();
        std::uint8_t byte = 0;
        switch (operation) {
        case 0:
            QCOMPARE(port_->bytesWaiting(), 0);
            break;
        case 1:
            QCOMPARE(port_->read(&byte, 1), 0);
            break;
        case 2:
            port_->write(&byte, 1);
            // The write to a lost device leaves no backlog once the port is closed.
            QCOMPARE(port_->bytesNotYetSent(), 0);
            break;
        default:
            port_->purgeBoth();
            break;
        }
        QVERIFY(!port_->isOpen());
        // On a closed port, waitForBytes returns false within its short timeout.
        QVERIFY(!port_->waitForBytes(1, 10));
    }

    void reopensAfterClose()
    {
        // Closing and then opening again reuses the device set by forceDevice.
        port_->close();
        QVERIFY(!port_->isOpen());
        QVERIFY(port_->open());
        far_->sendAll(pattern(4));
        QVERIFY(port_->waitForBytes(4, kWaitMs));
        QCOMPARE(readFrom(*port_, 4), pattern(4));
    }

private:
    // The clock and pump are declared before port_, so they are destroyed after it.
    th::QtClock clock_;
    th::QtEventPump pump_;
    std::unique_ptr<FarEnd> far_;
    std::unique_ptr<th::PosixSerialPort> port_;
};

// Runs the test without a GUI, since only the event loop and timers are used.
QTEST_GUILESS_MAIN(PosixSerialPortTest)
#include "posix_serial_port_test.moc"
