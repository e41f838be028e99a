#pragma once

#include "base/clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace th {

struct SerialDevice {
    int portNumber = 0; // 1-based
    std::string description;
    std::string manufacturer;
    std::string path; // device name shown beside the number; empty where the OS has none
    // A name that stays with the device whatever else is plugged in (/dev/serial/by-id/...);
    // empty where the system gives none.
    std::string stablePath{};
};

// What a wait does with the window's events: handles them (so the window stays responsive), or
// holds them until it returns (the polling tick's short waits for a reply, which nothing may
// re-enter).
enum class WhileWaiting { HandleEvents, HoldEvents };

// The one serial port of the program, with exactly the operations the link needs.
// Implementations: the Qt adapter, the in-process simulated logger, test fakes.
class SerialPort {
public:
    static constexpr int kReadTimeoutMs = 50;

    SerialPort(Clock& clock, EventPump& pump)
        : clock_(clock)
        , pump_(pump)
    {
    }
    virtual ~SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    [[nodiscard]] virtual bool isOpen() const = 0;
    // Opens the port of the current port number; can fail.
    [[nodiscard]] virtual bool open() = 0;
    virtual void close() = 0;
    virtual void setBaudRate(int rate) = 0;
    virtual void purgeInput() = 0;
    virtual void purgeBoth() = 0;
    // Queues the bytes for sending and returns at once.
    virtual void write(const std::uint8_t* data, int n) = 0;
    [[nodiscard]] virtual int bytesWaiting() = 0;
    [[nodiscard]] virtual int bytesNotYetSent() = 0;
    [[nodiscard]] virtual const std::vector<SerialDevice>& deviceList() const = 0;
    virtual void reloadDevices() = 0;

    void setPortNumber(int number) { portNumber_ = number; }
    [[nodiscard]] int portNumber() const { return portNumber_; }

    // Takes up to n received bytes; waits up to the read timeout for them to come, holding the
    // window's events.
    int read(std::uint8_t* buffer, int n);
    // True as soon as at least n bytes are waiting; false when limitMs passes first, at once
    // when the port is closed, or when the port's generation changes meanwhile. Handles events
    // meanwhile unless told to hold them, and sleeps between looks until the missing bytes can
    // have arrived (their time on the wire), at least 1 ms and at most 10 ms.
    [[nodiscard]] bool waitForBytes(
        int n, int limitMs, WhileWaiting events = WhileWaiting::HandleEvents);

    // Opening, closing and the Review command start a new generation of the port: a wait begun
    // in an older generation ends at once, so nothing read after it is taken for its reply.
    [[nodiscard]] std::uint32_t generation() const { return generation_; }
    void nextGeneration() { ++generation_; }

    Clock& clock() { return clock_; }
    EventPump& eventPump() { return pump_; }

    // The owner closed the port now. A logger may still be sending the tail of its last reply
    // then: the device is not opened and asked again until settleMs have passed since.
    void noteClosed()
    {
        closedAtMs_ = clock_.nowMs();
        closed_ = true;
    }
    // What is left of settleMs since the owner last closed the port; 0 when never closed.
    [[nodiscard]] std::uint32_t settleLeftMs(std::uint32_t settleMs)
    {
        const std::uint32_t passed = clock_.nowMs() - closedAtMs_;
        return closed_ && passed < settleMs ? settleMs - passed : 0;
    }

protected:
    // Takes at most n of the bytes already waiting, without blocking.
    virtual int readAvailable(std::uint8_t* buffer, int n) = 0;

private:
    Clock& clock_;
    EventPump& pump_;
    int portNumber_ = 1;
    std::uint32_t generation_ = 0;
    std::uint32_t closedAtMs_ = 0;
    bool closed_ = false;
};

} // namespace th
