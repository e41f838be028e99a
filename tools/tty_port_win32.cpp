#include "tty_port.h"

#include <filesystem>
#include <windows.h>

namespace th::log_tool {
namespace {

constexpr DWORD kChunk = 4096;
constexpr int kWriteRetryMs = 1;
// A write that the adapter has not taken within this time is retried, as the terminal port
// retries a full driver queue.
constexpr DWORD kWriteTimeoutMs = 100;

HANDLE Native(void* handle)
{
    return static_cast<HANDLE>(handle);
}

// "COM10" and up open only under the device namespace, so every short name is given it.
std::wstring DevicePath(const std::string& device)
{
    const std::wstring name = std::filesystem::path(device).wstring();
    return name.starts_with(L"\\\\") ? name : L"\\\\.\\" + name;
}

std::string SystemMessage(DWORD error)
{
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n > 0 ? std::string(text, n) : "error " + std::to_string(error);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

// The port's error flags are cleared as well, so a line error does not stop the transfers.
bool QueueSizes(HANDLE port, COMSTAT& status)
{
    DWORD errors = 0;
    return ::ClearCommError(port, &errors, &status) != 0;
}

// 8N1 without flow control, DTR and RTS raised (adapters power the line driver from them).
bool SetLine(HANDLE port)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(port, &dcb))
        return false;
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    return ::SetCommState(port, &dcb) != 0;
}

// Reads return at once with what has arrived; writes give up after a while.
bool SetTimeouts(HANDLE port)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    return ::SetCommTimeouts(port, &timeouts) != 0;
}

} // namespace

bool TtyPort::isOpen() const
{
    return handle_ != nullptr;
}

bool TtyPort::open()
{
    if (handle_ != nullptr)
        return true;
    const HANDLE port = ::CreateFileW(DevicePath(device_).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
        nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        error_ = error == ERROR_ACCESS_DENIED ? "the port is in use by another program"
                                              : SystemMessage(error);
        return false;
    }
    if (!SetLine(port) || !SetTimeouts(port)) {
        error_ = "not a serial port: " + SystemMessage(::GetLastError());
        ::CloseHandle(port);
        return false;
    }
    handle_ = port;
    purgeBoth();
    return true;
}

void TtyPort::close()
{
    if (handle_ != nullptr)
        ::CloseHandle(Native(handle_));
    handle_ = nullptr;
    held_.clear();
}

void TtyPort::setBaudRate(int)
{
    // The logger always talks at 115200 baud, which open sets.
}

void TtyPort::purgeInput()
{
    if (handle_ != nullptr)
        (void)::PurgeComm(Native(handle_), PURGE_RXABORT | PURGE_RXCLEAR);
    held_.clear();
}

void TtyPort::purgeBoth()
{
    if (handle_ != nullptr)
        (void)::PurgeComm(
            Native(handle_), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    held_.clear();
}

void TtyPort::write(const std::uint8_t* data, int n)
{
    while (handle_ != nullptr && n > 0) {
        DWORD done = 0;
        if (!::WriteFile(Native(handle_), data, static_cast<DWORD>(n), &done, nullptr)) {
            close(); // the adapter went away
        } else if (done > 0) {
            data += done;
            n -= static_cast<int>(done);
        } else {
            clock().sleepMs(kWriteRetryMs);
        }
    }
}

int TtyPort::bytesWaiting()
{
    std::uint8_t chunk[kChunk];
    while (handle_ != nullptr) {
        DWORD n = 0;
        if (!::ReadFile(Native(handle_), chunk, kChunk, &n, nullptr)) {
            close();
            break;
        }
        if (n == 0)
            break;
        held_.insert(held_.end(), chunk, chunk + n);
    }
    return static_cast<int>(held_.size());
}

int TtyPort::bytesNotYetSent()
{
    COMSTAT status{};
    if (handle_ == nullptr || !QueueSizes(Native(handle_), status))
        return 0;
    return static_cast<int>(status.cbOutQue);
}

} // namespace th::log_tool
