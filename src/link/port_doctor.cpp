/*
 * Builds a port report. Each serial device is classed as a candidate or the manual choice, checked
 * for access as far as the request's scope allows, probed when asked, and given a verdict. The
 * report is written as text one finding at a time with a summary, or reduced to a short likely
 * cause for a status panel. Telling() picks the finding that best explains the search, and both
 * the summary and LikelyCause rest on it. Every open, access test and probe goes through the
 * PortInspector.
 */
#include "link/port_doctor.h"

#include "link/port_discovery.h"

#include <sstream>

namespace th {
namespace {

// Maps an open outcome to a verdict; an open that succeeded still reads Busy when another process
// holds the device.
PortVerdict AccessVerdict(const OpenCheck& open, const std::vector<std::string>& holders)
{
    switch (open.outcome) {
    case OpenOutcome::Opened:
        // Another program reading the line would take the logger's replies.
        return holders.empty() ? PortVerdict::Openable : PortVerdict::Busy;
    case OpenOutcome::PermissionDenied:
        return PortVerdict::PermissionDenied;
    case OpenOutcome::Busy:
        return PortVerdict::Busy;
    case OpenOutcome::Missing:
        return PortVerdict::Missing;
    case OpenOutcome::Failed:
        break;
    }
    // Failed, and any value outside the listed cases, ends here as OpenFailed.
    return PortVerdict::OpenFailed;
}

void CheckAccess(
    PortFinding& finding, const PortCheckRequest& request, bool open, PortInspector& system)
{
    const std::string& path = finding.device.path;
    // The device this console already has open is not opened again: it is marked HeldHere and left
    // uninspected.
    if (!request.heldHere.empty() && path == request.heldHere) {
        finding.verdict = PortVerdict::HeldHere;
        return;
    }
    finding.inspection = open ? Inspection::Opened : Inspection::Access;
    // open chooses between a real open and a permission-only test; inspection records which, for
    // AccessText's wording.
    finding.open = open ? system.tryOpen(path) : system.checkAccess(path);
    // The owning group is asked for only on a permission error, and holders only when the device
    // opened or was busy, so the text can name them.
    if (finding.open.outcome == OpenOutcome::PermissionDenied)
        finding.group = system.owningGroup(path);
    if (finding.open.outcome == OpenOutcome::Opened || finding.open.outcome == OpenOutcome::Busy)
        finding.holders = system.holders(path);
    finding.verdict = AccessVerdict(finding.open, finding.holders);
}

PortFinding Check(
    const SerialDevice& device, const PortCheckRequest& request, PortInspector& system)
{
    PortFinding finding;
    finding.device = device;
    finding.candidate = IsLoggerCandidate(device);
    // comm.port is zero-based, so device port 4 is the manual choice when comm.port is 3.
    finding.manualChoice = !request.comm.autoPort && device.portNumber == request.comm.port + 1;
    // Mirrors the console's own search: candidates under automatic selection, the one chosen
    // number otherwise.
    const bool tried = request.comm.autoPort ? finding.candidate : finding.manualChoice;
    // A tried device is always inspected. Untried devices are inspected only under Tried or All
    // scope, and only All opens them; Tried opens just the tried ones.
    if (tried || request.open != OpenScope::None) {
        const bool open
            = request.open == OpenScope::All || (request.open == OpenScope::Tried && tried);
        CheckAccess(finding, request, open, system);
    }
    const bool opened = finding.inspection == Inspection::Opened;
    // A probe needs a device that opened cleanly in this check, was tried, and a request that
    // asked for probing. HeldHere and access-only findings are never probed.
    if (finding.verdict == PortVerdict::Openable && request.probe && tried && opened) {
        const auto answer = system.probe(device.path);
        finding.verdict = answer ? PortVerdict::Answered : PortVerdict::NoAnswer;
        finding.answer = answer.value_or(IdentifyAnswer{});
    }
    // Applied last, so a device that is neither a candidate nor the manual choice reads
    // WrongAdapter whatever its access showed.
    if (!finding.candidate && !finding.manualChoice)
        finding.verdict = PortVerdict::WrongAdapter;
    return finding;
}

std::string Quoted(const std::string& text)
{
    return '"' + text + '"';
}

std::string HolderList(const std::vector<std::string>& holders)
{
    // With 7 holders the list names five and ends with "and 2 more".
    constexpr std::size_t kNamed = 5;
    std::string list;
    for (std::size_t i = 0; i < holders.size() && i < kNamed; ++i)
        list += (list.empty() ? "" : ", ") + holders[i];
    if (holders.size() > kNamed)
        list += " and " + std::to_string(holders.size() - kNamed) + " more";
    return list;
}

std::string AnswerText(const IdentifyAnswer& answer)
{
    return "logger version " + std::to_string(answer.major) + '.' + std::to_string(answer.minor)
        + ", frame type '" + std::string(1, static_cast<char>(answer.frameType)) + "'";
}

std::string PermissionAdvice(const PortFinding& finding)
{
    std::string advice = "permission denied: this user may not open it. Install the package's udev "
                         "rule ("
        + std::string(kUdevRuleName) + ") and plug the adapter in again";
    // The group hint appears only when owningGroup returned a name.
    if (!finding.group.empty())
        advice += ", or add this user to the group " + Quoted(finding.group)
            + " that owns the device (sudo usermod -aG " + finding.group
            + " $USER) and log in again";
    return advice + '.';
}

std::string AccessText(const PortFinding& finding)
{
    if (finding.verdict == PortVerdict::HeldHere)
        return "open in this console now.";
    // None means CheckAccess never ran: the device was not tried and the scope was None.
    if (finding.inspection == Inspection::None)
        return "not looked at.";
    const bool opened = finding.inspection == Inspection::Opened;
    switch (finding.open.outcome) {
    case OpenOutcome::Opened:
        // opened picks the wording: a real open says "opens", an access-only test says "may open".
        if (!finding.holders.empty())
            return std::string(opened ? "opens" : "this user may open it")
                + ", but it is also open in " + HolderList(finding.holders)
                + ", which would take the logger's replies. Close that program.";
        return opened ? "this user can open it." : "this user may read and write it (not opened).";
    case OpenOutcome::PermissionDenied:
        return PermissionAdvice(finding);
    case OpenOutcome::Busy:
        if (!finding.holders.empty())
            return "busy: held by " + HolderList(finding.holders) + ". Close that program.";
        return "busy: in use by another program. Close it and try again.";
    case OpenOutcome::Missing:
        return "no such device now (unplugged?).";
    case OpenOutcome::Failed:
        break;
    }
    return "cannot be opened: " + finding.open.detail + '.';
}

std::string SelectionText(const PortFinding& finding, const PortReport& report)
{
    if (!report.autoPort)
        return finding.manualChoice ? "the console uses it (the port number chosen by hand)."
                                    : "not the port number chosen by hand.";
    if (finding.candidate)
        return "tries it.";
    return "skips it: not described as " + Quoted(std::string(kLoggerDescription))
        + " and not made by " + Quoted(std::string(kFtdiManufacturer)) + '.';
}

void WriteFinding(std::ostream& out, const PortFinding& finding, const PortReport& report)
{
    const SerialDevice& device = finding.device;
    out << "Port " << device.portNumber << "  " << device.path << '\n';
    out << "  Description: " << Quoted(device.description)
        << "  Manufacturer: " << Quoted(device.manufacturer) << '\n';
    if (!device.stablePath.empty())
        out << "  Stable name: " << device.stablePath << '\n';
    out << "  Selection: " << SelectionText(finding, report) << '\n';
    out << "  Access: " << AccessText(finding) << '\n';
    if (finding.verdict == PortVerdict::Answered)
        out << "  Probe: " << AnswerText(finding.answer) << ".\n";
    else if (finding.verdict == PortVerdict::NoAnswer)
        out << "  Probe: nothing answered the identify request. Is the logger powered and its "
               "cable plugged in?\n";
}

// Why a device the console tries did not give a logger, in words short enough for a status
// panel beside the path.
std::string CauseOf(const PortFinding& finding)
{
    const std::string& path = finding.device.path;
    switch (finding.verdict) {
    case PortVerdict::PermissionDenied:
        return "no permission on " + path;
    case PortVerdict::Busy:
        // Only the first holder is named, to keep the text short.
        return path
            + (finding.holders.empty() ? " in use" : " in use by " + finding.holders.front());
    case PortVerdict::Missing:
        return path + " is not there";
    case PortVerdict::OpenFailed:
        return "cannot open " + path;
    case PortVerdict::Answered:
        return "logger answered on " + path;
    // Every other verdict, Openable, NoAnswer, HeldHere and WrongAdapter among them, reads as no
    // answer.
    default:
        return "no answer on " + path;
    }
}

bool Tried(const PortFinding& finding, const PortReport& report)
{
    // The same rule as tried in Check, recomputed from the stored finding.
    return report.autoPort ? finding.candidate : finding.manualChoice;
}

// The device that tells most about the search: one that answered, else the first that would
// not open, else the first tried.
const PortFinding* Telling(const PortReport& report)
{
    // An answer anywhere in the list wins over any failure before it.
    for (const PortFinding& finding : report.findings)
        if (Tried(finding, report) && finding.verdict == PortVerdict::Answered)
            return &finding;
    const PortFinding* first = nullptr;
    for (const PortFinding& finding : report.findings) {
        if (!Tried(finding, report))
            continue;
        // The search stops at the first device that will not open, so that one is the cause.
        if (finding.verdict != PortVerdict::Openable && finding.verdict != PortVerdict::NoAnswer
            && finding.verdict != PortVerdict::HeldHere)
            return &finding;
        // Openable, NoAnswer and HeldHere findings count only when no tried device failed; the
        // first of them is returned.
        if (first == nullptr)
            first = &finding;
    }
    return first;
}

} // namespace

PortReport CheckPorts(const std::vector<SerialDevice>& devices, const PortCheckRequest& request,
    PortInspector& system)
{
    PortReport report;
    report.autoPort = request.comm.autoPort;
    report.manualPort = request.comm.port + 1;
    report.probed = request.probe;
    for (const SerialDevice& device : devices)
        report.findings.push_back(Check(device, request, system));
    return report;
}

std::string PortReportText(const PortReport& report)
{
    std::ostringstream out;
    if (report.autoPort)
        out << "Automatic port selection: on. The console tries the devices described as "
            << Quoted(std::string(kLoggerDescription)) << " or made by "
            << Quoted(std::string(kFtdiManufacturer)) << ", in this order.\n";
    else
        out << "Automatic port selection: off. The console uses port " << report.manualPort
            << ".\n";
    out << '\n';
    if (report.findings.empty())
        out << "No serial device found. Plug the logger's USB cable in; an adapter that still "
               "does not show needs its driver.\n\n";
    for (const PortFinding& finding : report.findings) {
        WriteFinding(out, finding, report);
        out << '\n';
    }
    const PortFinding* telling = Telling(report);
    // When the telling device is merely openable, the summary says it was not asked for a logger
    // instead of giving a cause.
    if (telling != nullptr && telling->verdict == PortVerdict::Openable)
        out << "Summary: " << telling->device.path << " opens; not asked for a logger.\n";
    else
        out << "Summary: " << LikelyCause(report) << '\n';
    return out.str();
}

std::string LikelyCause(const PortReport& report)
{
    // Checked before Telling, which returns nullptr on an empty list.
    if (report.findings.empty())
        return "no serial device";
    if (const PortFinding* telling = Telling(report))
        return CauseOf(*telling);
    // Nothing was tried under manual selection, so no device has the chosen number. For example,
    // comm.port 2 reads "no serial device number 3".
    if (!report.autoPort)
        return "no serial device number " + std::to_string(report.manualPort);
    // Under automatic selection no device was a candidate, for example "no logger adapter (1
    // device)" or "(3 devices)".
    return "no logger adapter (" + std::to_string(report.findings.size())
        + (report.findings.size() == 1 ? " device)" : " devices)");
}

} // namespace th
