#pragma once

#include "link/serial_port.h"
#include "settings/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace th {

// What an attempt to open a device for reading and writing came to.
enum class OpenOutcome { Opened, PermissionDenied, Busy, Missing, Failed };

struct OpenCheck {
    OpenOutcome outcome = OpenOutcome::Opened;
    std::string detail; // the system's words for a failure
};

// The identify reply: version major, minor and frame type.
struct IdentifyAnswer {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t frameType = 0;
};

// The system as the port check sees it. The real one opens devices and reads the process
// table; tests fake it.
class PortInspector {
public:
    virtual ~PortInspector() = default;
    // Opens the device for reading and writing and closes it again. Opening a tty raises its
    // modem lines, which resets some boards: only where the user asked for a check.
    [[nodiscard]] virtual OpenCheck tryOpen(const std::string& path) = 0;
    // Whether the device is there and this user may read and write it, without opening it.
    [[nodiscard]] virtual OpenCheck checkAccess(const std::string& path) = 0;
    // The name of the group that owns the device; empty when the system cannot tell.
    [[nodiscard]] virtual std::string owningGroup(const std::string& path) = 0;
    // Other programs that hold the device open, as "pid (name)"; empty when none or unknown.
    [[nodiscard]] virtual std::vector<std::string> holders(const std::string& path) = 0;
    // Sends the identify request; nothing when nothing answered.
    [[nodiscard]] virtual std::optional<IdentifyAnswer> probe(const std::string& path) = 0;
};

enum class PortVerdict {
    WrongAdapter, // automatic selection never tries it
    HeldHere, // this program's own link has it open
    PermissionDenied,
    Busy,
    Missing,
    OpenFailed,
    Openable, // opens; not probed
    Answered,
    NoAnswer,
};

// How closely a device was looked at.
enum class Inspection {
    None, // not at all
    Access, // its permissions and holders; not opened
    Opened, // opened and closed again, and its holders
};

struct PortFinding {
    SerialDevice device;
    bool candidate = false; // automatic selection would try it
    bool manualChoice = false; // the port number the port box names
    PortVerdict verdict = PortVerdict::Openable;
    Inspection inspection = Inspection::None;
    // How the open went (or would go, by the permissions); Opened also for a device held here,
    // which was not opened again.
    OpenCheck open;
    std::string group; // owner of a device that would not open for this user
    std::vector<std::string> holders;
    IdentifyAnswer answer;
};

struct PortReport {
    bool autoPort = true;
    int manualPort = 1;
    bool probed = false;
    std::vector<PortFinding> findings;
};

// Which devices the check may open.
enum class OpenScope {
    None, // none: only the devices the search tries are looked at, by permissions and holders
    Tried, // the devices the search tries; the others by their permissions only
    All, // every device
};

struct PortCheckRequest {
    CommSettings comm;
    bool probe = false;
    // The device this program's link holds open now: neither opened again nor probed.
    std::string heldHere{};
    OpenScope open = OpenScope::Tried;
};

// A verdict for every device, the tried ones probed when asked (and only those that open).
[[nodiscard]] PortReport CheckPorts(const std::vector<SerialDevice>& devices,
    const PortCheckRequest& request, PortInspector& system);

// The whole report in plain words, one block per device with what to do.
[[nodiscard]] std::string PortReportText(const PortReport& report);

// The likeliest reason that no logger was found, in a few words for the status bar.
[[nodiscard]] std::string LikelyCause(const PortReport& report);

// The file of the package's rule that gives the logged-in user the logger's adapter.
inline constexpr std::string_view kUdevRuleName = "packaging/udev/60-tallyhawk.rules";

} // namespace th
