/*
 * Runs the two-part calibration read as a phase machine stepped by the link's ticks. start sends
 * the image request; advance then moves through Sending, Lead, Image, Trailer, Params and Closing,
 * and step keeps calling it until it must wait, so one tick may pass several phases. Image and
 * parameter bytes share got_, so the parameters land straight after the image; any phase that
 * outruns its deadline ends the job as Failed.
 */
#include "link/cal_read_job.h"

#include "link/serial_port.h"
#include "link/wire_time.h"

#include <algorithm>

namespace th {
namespace {

constexpr std::uint8_t kImageReadType = 11;
constexpr std::uint8_t kParamReadType = 7;

// The signed difference keeps the test right across a clock wrap; the moment itself counts as
// reached.
bool Reached(std::uint32_t nowMs, std::uint32_t whenMs)
{
    return static_cast<std::int32_t>(nowMs - whenMs) >= 0;
}

} // namespace

void CalibrationReadJob::start(SerialPort& port, std::uint32_t nowMs)
{
    got_ = 0;
    port.setBaudRate(kBaudRate);
    port.purgeBoth();
    send(port, kImageReadType, kCalImageSize);
    phase_ = Phase::Sending;
    mark_ = nowMs;
    // The request gets kSendLooks times kSendLookMs, 1000 ms, to leave the port.
    deadline_ = nowMs + kSendLooks * kSendLookMs;
}

JobResult CalibrationReadJob::step(SerialPort& port, std::uint32_t nowMs)
{
    if (!port.isOpen())
        return JobResult::Failed;
    JobResult result = JobResult::Running;
    while (advance(port, nowMs, result)) { }
    return result;
}

bool CalibrationReadJob::advance(SerialPort& port, std::uint32_t nowMs, JobResult& result)
{
    switch (phase_) {
    case Phase::Sending:
        // The lead counts from when the request has left, as far as the port can tell.
        if (port.bytesNotYetSent() > 0 && !Reached(nowMs, deadline_))
            return false;
        phase_ = Phase::Lead;
        deadline_ = nowMs + kImageLeadMs;
        return true;
    case Phase::Lead:
        if (!Reached(nowMs, deadline_))
            return false;
        phase_ = Phase::Image;
        mark_ = nowMs;
        // mark_ anchors the 5000 ms wait for the first 128 bytes, while deadline_ adds the whole
        // image's time on the wire.
        deadline_ = nowMs + kImageWaitMs + WireTimeMs(kCalImageSize + 1);
        return true;
    case Phase::Image:
        (void)takeWaiting(port, kCalImageSize - got_);
        if (got_ == kCalImageSize) {
            phase_ = Phase::Trailer;
            deadline_ = nowMs + kTrailerWaitMs;
            return true;
        }
        // The logger starts at once; an image that has not begun within the wait, or that
        // has not fully arrived by its time on the wire, is no calibration.
        if ((got_ < kImageFirstBytes && Reached(nowMs, mark_ + kImageWaitMs))
            || Reached(nowMs, deadline_))
            result = JobResult::Failed;
        return false;
    case Phase::Trailer:
        // The trailing byte is read and dropped; the purge before the parameter request clears
        // anything left from the image exchange.
        if (port.bytesWaiting() >= 1) {
            std::uint8_t trailer = 0;
            (void)port.read(&trailer, 1);
            port.purgeBoth();
            send(port, kParamReadType, kParamBlockSize);
            phase_ = Phase::Params;
            deadline_ = nowMs + kParamWaitMs + WireTimeMs(kCommandPacketSize + kParamBlockSize);
            return true;
        }
        if (Reached(nowMs, deadline_))
            result = JobResult::Failed;
        return false;
    case Phase::Params:
        (void)takeWaiting(port, kCalReadSize - got_);
        // got_ reaches kCalReadSize only once the 4096 image bytes and the 35-byte block are both
        // in.
        if (got_ == kCalReadSize) {
            phase_ = Phase::Closing;
            deadline_ = nowMs + kCloseDelayMs;
            return true;
        }
        if (Reached(nowMs, deadline_))
            result = JobResult::Failed;
        return false;
    case Phase::Closing:
        // After the parameters the job waits kCloseDelayMs, then purges the port before reporting
        // Done.
        if (!Reached(nowMs, deadline_))
            return false;
        port.purgeBoth();
        result = JobResult::Done;
        return false;
    }
    return false;
}

bool CalibrationReadJob::takeWaiting(SerialPort& port, int upTo)
{
    // Only what is already waiting, so the step never blocks.
    const int n = std::min(port.bytesWaiting(), upTo);
    if (n <= 0)
        return false;
    got_ += port.read(destination_.data() + got_, n);
    return true;
}

void CalibrationReadJob::send(SerialPort& port, std::uint8_t type, std::uint32_t length)
{
    const int n = BuildCommand(buffer_, type, 0, length);
    port.write(buffer_.data(), n);
}

} // namespace th
