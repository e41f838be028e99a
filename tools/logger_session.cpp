/*
 * Opens the port, identifies the logger, and reads its serial number, all on a LoggerSession's
 * port. Identify stores the version in the session, and ReadSerialNumber relies on that value, so
 * Identify must run first.
 */
#include "logger_session.h"

#include "link/identify_job.h"
#include "link/link_state.h"
#include "link/run_job.h"
#include "link/serial_number_read.h"
#include "tool_errors.h"

namespace th::log_tool {
namespace {

constexpr float kSerialNumberVersion = 4.0f;

} // namespace

std::optional<int> OpenLoggerSession(LoggerSession& session, std::ostream& err)
{
    if (!session.port.open())
        return InputError(err, "Could not open " + session.device + ": " + session.port.error());
    return std::nullopt;
}

std::optional<int> Identify(LoggerSession& session, std::ostream& err)
{
    if (const auto failed = OpenLoggerSession(session, err))
        return failed;
    IdentifyJob identify;
    if (RunJob(identify, session.port, kStepMs) != JobResult::Done)
        return InputError(err, "No logger answered on " + session.device);
    const auto& reply = identify.reply();
    // The version comes from the first two reply bytes, the same two printed as "major.minor".
    session.version = LoggerVersionFrom(reply[0], reply[1]);
    err << "Logger on " << session.device << ": firmware " << int{reply[0]} << '.' << int{reply[1]}
        << '\n';
    return std::nullopt;
}

std::uint16_t ReadSerialNumber(LoggerSession& session)
{
    // Firmware below 4.0 is never asked and gives 0, the same value as a request that gets no
    // answer.
    if (session.version < kSerialNumberVersion)
        return 0;
    SerialReply reply{};
    BlockReadJob read = SerialNumberJob(reply);
    if (RunJob(read, session.port, kStepMs) != JobResult::Done)
        return 0;
    return SerialNumberFrom(reply);
}

} // namespace th::log_tool
