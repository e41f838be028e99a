/*
 * Tests CheckPorts, LikelyCause and PortReportText through FakeSystem, a PortInspector double that
 * gives one canned outcome for every device and logs which paths were opened, only checked for
 * access, or probed. The table test pins one verdict per device, and the cause and advice text
 * each verdict yields. Other tests pin which device becomes the cause and how far the check may
 * touch devices. Two tests run the whole console: ConsoleCore over a FakePort, where F8 (session
 * MonitorCommand) finds no logger and the port check, given FakeSystem through setPortInspector,
 * names the cause in the review-position panel.
 */
#include "fake_port.h"
#include "quiet_view.h"

#include "app/console_core.h"
#include "link/port_doctor.h"

#include <gtest/gtest.h>

namespace th {
namespace {

// One device's behaviour: how its open goes (by its permissions too), who holds it, what
// answers the probe; and which devices were opened or only looked at.
class FakeSystem final : public PortInspector {
public:
    // Returned by both tryOpen and checkAccess, so a test can tell an open from a permission look
    // only through the opened and accessed logs.
    OpenCheck open;
    std::vector<std::string> heldBy;
    std::optional<IdentifyAnswer> answer;
    // Paths passed to probe, in call order; the tests count them to see which devices were asked
    // for a logger.
    std::vector<std::string> probed;
    std::vector<std::string> opened;
    std::vector<std::string> accessed;

    OpenCheck tryOpen(const std::string& path) override
    {
        opened.push_back(path);
        return open;
    }
    OpenCheck checkAccess(const std::string& path) override
    {
        accessed.push_back(path);
        return open;
    }
    // Fixed group, so permission advice always quotes the same group name.
    std::string owningGroup(const std::string&) override { return "dialout"; }
    std::vector<std::string> holders(const std::string&) override { return heldBy; }
    std::optional<IdentifyAnswer> probe(const std::string& path) override
    {
        probed.push_back(path);
        return answer;
    }
};

using Paths = std::vector<std::string>;

const SerialDevice kFtdi{1, "USB Serial Port", "FTDI", "/dev/ttyUSB0"};
// Same number, description and path as kFtdi; only the maker differs, which is enough for the
// search to skip it as a wrong adapter.
const SerialDevice kOtherAdapter{1, "USB Serial Port", "Prolific", "/dev/ttyUSB0"};

struct Case {
    const char* name;
    std::vector<SerialDevice> devices;
    OpenCheck open;
    std::vector<std::string> holders;
    std::optional<IdentifyAnswer> answer;
    std::optional<PortVerdict> verdict; // of the one device, when there is one
    // Expected LikelyCause text for the whole report.
    std::string cause;
    // A substring that must appear somewhere in PortReportText, so the tests do not depend on the
    // full report layout.
    std::string inText;
};

TEST(PortDoctor, OneVerdictPerDeviceWithItsCauseAndAdvice)
{
    const OpenCheck opens{OpenOutcome::Opened, ""};
    // Each case feeds the fake one open outcome, holder list and probe answer, and expects one
    // verdict, one cause and one piece of advice.
    const std::vector<Case> cases{
        {"no device", {}, opens, {}, {}, {}, "no serial device", "No serial device found"},
        {"wrong adapter", {kOtherAdapter}, opens, {}, IdentifyAnswer{4, 6, 'G'},
            PortVerdict::WrongAdapter, "no logger adapter (1 device)",
            "skips it: not described as \"Tallyhawk\" and not made by \"FTDI\""},
        {"permission denied", {kFtdi}, {OpenOutcome::PermissionDenied, "Permission denied"}, {}, {},
            PortVerdict::PermissionDenied, "no permission on /dev/ttyUSB0",
            "packaging/udev/60-tallyhawk.rules) and plug the adapter in again, or add this user "
            "to the group \"dialout\""},
        {"busy, holder known", {kFtdi}, {OpenOutcome::Busy, "Device or resource busy"},
            {"4242 (minicom)"}, {}, PortVerdict::Busy, "/dev/ttyUSB0 in use by 4242 (minicom)",
            "busy: held by 4242 (minicom)"},
        {"busy, holder unknown", {kFtdi}, {OpenOutcome::Busy, ""}, {}, {}, PortVerdict::Busy,
            "/dev/ttyUSB0 in use", "in use by another program"},
        {"opens but shared", {kFtdi}, opens, {"77 (cat)"}, IdentifyAnswer{4, 6, 'G'},
            PortVerdict::Busy, "/dev/ttyUSB0 in use by 77 (cat)", "also open in 77 (cat)"},
        {"answered", {kFtdi}, opens, {}, IdentifyAnswer{4, 6, 'G'}, PortVerdict::Answered,
            "logger answered on /dev/ttyUSB0", "Probe: logger version 4.6, frame type 'G'"},
        {"no answer", {kFtdi}, opens, {}, {}, PortVerdict::NoAnswer, "no answer on /dev/ttyUSB0",
            "Probe: nothing answered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.open = c.open;
        system.heldBy = c.holders;
        system.answer = c.answer;
        const PortReport report = CheckPorts(c.devices, {CommSettings{}, true}, system);
        // One finding per device, so the "no device" case has none and its verdict is left
        // unchecked.
        ASSERT_EQ(report.findings.size(), c.devices.size());
        if (c.verdict) {
            EXPECT_EQ(report.findings[0].verdict, *c.verdict);
        }
        // Only a candidate that opens for this program alone is asked.
        const bool asked = c.verdict == PortVerdict::Answered || c.verdict == PortVerdict::NoAnswer;
        // "opens but shared" has an answer ready yet expects no probe: a device found held by
        // another process is judged Busy before anything is asked.
        EXPECT_EQ(system.probed.size(), asked ? 1u : 0u);
        EXPECT_EQ(LikelyCause(report), c.cause);
        EXPECT_NE(PortReportText(report).find(c.inText), std::string::npos)
            << PortReportText(report);
    }
}

TEST(PortDoctor, TheFirstCandidateThatWillNotOpenIsTheCauseAndTheLinksOwnPortIsLeftAlone)
{
    FakeSystem system;
    system.open = {OpenOutcome::PermissionDenied, "Permission denied"};
    const std::vector<SerialDevice> devices{
        {1, "Tallyhawk", "", "/dev/ttyACM0"}, {2, "USB Serial Port", "FTDI", "/dev/ttyUSB0"}};
    PortCheckRequest request{CommSettings{}, false, "/dev/ttyACM0"};
    const PortReport report = CheckPorts(devices, request, system);
    // The first device is the link's own port, named in the request, so it is marked HeldHere and
    // is not the cause even though the fake denies it too; LikelyCause passes on to the second
    // device.
    EXPECT_EQ(report.findings[0].verdict, PortVerdict::HeldHere);
    EXPECT_EQ(LikelyCause(report), "no permission on /dev/ttyUSB0");

    // By hand, the port box's number is the one that counts, whatever the adapter.
    request.comm.autoPort = false;
    // port holds 6 and the cause names number 7, so this setting counts from zero while device
    // numbers count from one; neither device is numbered 7, hence no device at all.
    request.comm.port = 6;
    EXPECT_EQ(LikelyCause(CheckPorts(devices, request, system)), "no serial device number 7");
}

TEST(PortDoctor, F8WithoutALoggerNamesTheCauseInPanel3ForAFewSeconds)
{
    VirtualClock clock;
    NullEventPump pump;
    linktest::FakePort port{clock, pump};
    port.devices = {kFtdi};
    // FakePort refuses device 1, so the search fails and the cause comes from the port check.
    port.unopenable = {1};
    linktest::RecordingShell shell;
    linktest::QuietSessionView view;
    linktest::QuietSound sound;
    ConsoleCore core({port, clock, shell, sound, view}, "no_logger_cause.INI");
    FakeSystem system;
    system.open = {OpenOutcome::PermissionDenied, "Permission denied"};
    core.portCheck.setPortInspector(&system);
    constexpr int kReviewPanel = static_cast<int>(StatusPanel::ReviewPosition);

    core.session.MonitorCommand();
    // F8 ends with these two tones when no logger is found.
    EXPECT_EQ(shell.tones, (std::vector<std::pair<int, int>>{{1000, 100}, {400, 100}}));
    EXPECT_EQ(shell.panels[kReviewPanel], "no permission on /dev/ttyUSB0");
    EXPECT_EQ(system.opened, Paths{}) << "judged by its permissions, not opened";
    EXPECT_EQ(system.accessed, Paths{"/dev/ttyUSB0"});
    // Each pass polls and then advances 55 ms, stopping while the clock is still below
    // kNoLoggerCauseMs, so the text must last through the whole period.
    for (std::uint32_t ms = 0; ms + 55 < PortCheck::kNoLoggerCauseMs; ms += 55) {
        core.link.PollLogger();
        clock.advance(55);
    }
    EXPECT_EQ(shell.panels[kReviewPanel], "no permission on /dev/ttyUSB0");
    // This step takes the clock to or past kNoLoggerCauseMs, and the next poll clears the panel.
    clock.advance(55);
    core.link.PollLogger();
    EXPECT_EQ(shell.panels[kReviewPanel], "") << "gone after a few seconds";
}

struct ScopeCase {
    const char* name;
    bool autoPort;
    OpenScope scope;
    Paths opened;
    Paths accessed;
};

// Opening a serial device raises its modem lines, which resets some boards: the cause of a
// failed F8 opens nothing, and the port check opens only what the search tries unless asked.
TEST(PortDoctor, OpensOnlyWhatTheUserAskedFor)
{
    // One device per kind: no description or maker, the adapter the search picks, and one it
    // skips.
    const std::vector<SerialDevice> devices{{1, "", "", "/dev/ttyS0"},
        {2, "USB Serial Port", "FTDI", "/dev/ttyUSB0"},
        {3, "Arduino Uno", "Arduino", "/dev/ttyACM0"}};
    const Paths all{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0"};
    // None opens nothing and only looks at the one candidate; Tried opens the candidate and only
    // looks at the rest; All opens every device and so needs no separate look.
    const std::vector<ScopeCase> cases{
        {"F8, automatic", true, OpenScope::None, {}, {"/dev/ttyUSB0"}},
        {"F8, port 1 by hand", false, OpenScope::None, {}, {"/dev/ttyS0"}},
        {"port check, automatic", true, OpenScope::Tried, {"/dev/ttyUSB0"},
            {"/dev/ttyS0", "/dev/ttyACM0"}},
        {"port check, port 1 by hand", false, OpenScope::Tried, {"/dev/ttyS0"},
            {"/dev/ttyUSB0", "/dev/ttyACM0"}},
        {"port check, all asked for", true, OpenScope::All, all, {}},
    };
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.open = {OpenOutcome::Opened, ""};
        PortCheckRequest request{CommSettings{}, true};
        request.comm.autoPort = c.autoPort;
        // Port 0 is device number 1, /dev/ttyS0, for the by-hand cases.
        request.comm.port = 0;
        request.open = c.scope;
        const PortReport report = CheckPorts(devices, request, system);
        EXPECT_EQ(system.opened, c.opened);
        EXPECT_EQ(system.accessed, c.accessed);
        // Only a device that was opened is asked for a logger, and only one the search tries.
        EXPECT_EQ(system.probed.size(), c.scope == OpenScope::None ? 0u : 1u);
        const bool skipsAreLookedAt = c.scope != OpenScope::None;
        for (const PortFinding& finding : report.findings) {
            // Skipped adapters carry an inspection only when the check was allowed to open
            // something.
            if (finding.verdict == PortVerdict::WrongAdapter) {
                EXPECT_EQ(finding.inspection != Inspection::None, skipsAreLookedAt)
                    << finding.device.path;
            }
        }
    }
}

TEST(PortDoctor, F8WithoutALoggerOpensNoDeviceBesidesTheSearch)
{
    VirtualClock clock;
    NullEventPump pump;
    linktest::FakePort port{clock, pump};
    port.devices = {{1, "", "", "/dev/ttyS0"}, kFtdi};
    // Moves the adapter to number 2, so openedPorts can show that the search opened that one and
    // not /dev/ttyS0.
    port.devices[1].portNumber = 2;
    linktest::RecordingShell shell;
    linktest::QuietSessionView view;
    linktest::QuietSound sound;
    ConsoleCore core({port, clock, shell, sound, view}, "no_logger_opens_nothing.INI");
    FakeSystem system;
    system.open = {OpenOutcome::Opened, ""};
    core.portCheck.setPortInspector(&system);

    core.session.MonitorCommand(); // the FTDI adapter opens but nothing answers
    // Up to 20 ticks of 55 ms while the link job runs, enough for the probe to give up waiting.
    for (int i = 0; i < 20 && core.link.jobRunning(); ++i) {
        core.link.PollLogger(); // the probe's wait
        clock.advance(55);
    }
    EXPECT_EQ(shell.tones, (std::vector<std::pair<int, int>>{{1000, 100}, {400, 100}}));
    // The inspector's logs stay empty, as the comment below gives; the search's own open goes
    // through FakePort instead.
    EXPECT_EQ(system.opened, Paths{});
    // The search left its candidate open: that one is not looked at again, the other not at all.
    EXPECT_EQ(system.accessed, Paths{});
    EXPECT_EQ(port.openedPorts, (std::vector<int>{2})) << "the search opens only the candidate";
    EXPECT_EQ(
        shell.panels[static_cast<int>(StatusPanel::ReviewPosition)], "no answer on /dev/ttyUSB0");
}

} // namespace
} // namespace th
