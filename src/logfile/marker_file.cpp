/*
 * Reads and writes the tab-separated marker file beside a log; each marker is one line. Parsing
 * drops blank lines and '#' lines, checks every field and the record index against the log's
 * record count, and counts every other line as skipped; the markers it keeps are sorted by record.
 * Reading caps both the bytes read and the number of markers kept. Writing, removing and copying
 * all find the file by swapping the log path's extension.
 */
#include "logfile/marker_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace th {

namespace {

constexpr int kMarkerSecondsDecimals = 3;
constexpr double kMarkerSecondsMax = 1e9;

void AppendMarkerLine(std::string& out, const EventMarker& marker)
{
    std::array<char, 64> digits{};
    char* const first = digits.data();
    char* const last = first + digits.size();
    const auto record = std::to_chars(first, last, marker.record);
    out.append(first, record.ptr).push_back('\t');
    const auto seconds = std::to_chars(
        first, last, marker.seconds, std::chars_format::fixed, kMarkerSecondsDecimals);
    // A seconds value too long for the 64-character buffer leaves the field empty, and the parser
    // rejects an empty field.
    out.append(first, seconds.ec == std::errc() ? seconds.ptr : first).push_back('\t');
    out.append(MarkerKindToken(marker.kind)).push_back('\t');
    out.append(CleanMarkerText(marker.text)).push_back('\n');
}

// Splits off the text before the next tab and moves line past that tab; when no tab is left, it
// returns nothing and leaves line unchanged.
std::optional<std::string_view> NextField(std::string_view& line)
{
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return std::nullopt;
    const std::string_view field = line.substr(0, tab);
    line.remove_prefix(tab + 1);
    return field;
}

std::optional<std::uint32_t> MarkerRecordField(std::string_view field)
{
    std::uint32_t value = 0;
    // from_chars rejects a sign, leading spaces and anything above 4294967295; the end check
    // rejects "12a".
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || field.empty())
        return std::nullopt;
    return value;
}

std::optional<double> MarkerSecondsField(std::string_view field)
{
    double value = 0.0;
    // Exponent forms such as "1.5e2" give 150; "nan", "inf" and magnitudes above 1e9 are refused.
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || field.empty()
        || !std::isfinite(value) || std::fabs(value) > kMarkerSecondsMax)
        return std::nullopt;
    return value;
}

std::optional<EventMarker> ParseMarkerLine(std::string_view line, std::uint32_t recordCount)
{
    const auto recordField = NextField(line);
    // A line with fewer than three tabs fails at kindField; whatever follows the third tab, even
    // nothing, becomes the text.
    const auto secondsField = recordField ? NextField(line) : std::nullopt;
    const auto kindField = secondsField ? NextField(line) : std::nullopt;
    if (!kindField)
        return std::nullopt;
    const auto record = MarkerRecordField(*recordField);
    const auto seconds = MarkerSecondsField(*secondsField);
    const auto kind = MarkerKindFromToken(*kindField);
    // The record must be below recordCount: with 500 records the valid indices are 0-499, and a
    // recordCount of 0 refuses every line.
    if (!record || *record >= recordCount || !seconds || !kind)
        return std::nullopt;
    return EventMarker{*record, *seconds, *kind, CleanMarkerText(line)};
}

bool IgnoredMarkerLine(std::string_view line)
{
    // front() is reached only when the line holds a character other than a space or a tab, so it
    // never runs on an empty line; " #x" is not ignored.
    return line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#';
}

} // namespace

std::filesystem::path MarkerFilePath(const std::filesystem::path& log)
{
    std::filesystem::path path = log;
    // run.dat becomes run.markers, but run.markers maps to itself, a case that KeepMarkerFile and
    // CopyMarkerFile both test for.
    path.replace_extension(kMarkerFileExtension);
    return path;
}

std::string MarkerFileText(std::span<const EventMarker> markers)
{
    std::string text;
    for (const EventMarker& marker : markers)
        AppendMarkerLine(text, marker);
    return text;
}

MarkerFileRead ParseMarkerText(std::string_view text, std::uint32_t recordCount)
{
    MarkerFileRead read;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // When there is no newline, the rest of the text is taken as the last line and the loop
        // ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (IgnoredMarkerLine(line))
            continue;
        // Once 10000 markers are kept, each further line is counted as skipped without being
        // parsed.
        auto marker = read.markers.size() < kMarkersReadMax ? ParseMarkerLine(line, recordCount)
                                                            : std::nullopt;
        if (marker)
            read.markers.push_back(std::move(*marker));
        else
            ++read.skipped;
    }
    std::stable_sort(read.markers.begin(), read.markers.end(),
        [](const EventMarker& a, const EventMarker& b) { return a.record < b.record; });
    return read;
}

MarkerFileRead ReadMarkerFile(const std::filesystem::path& log, std::uint32_t recordCount)
{
    const std::filesystem::path path = MarkerFilePath(log);
    std::error_code ec;
    // A missing file, or an error while checking the path, reads as no marker file and carries no
    // error.
    if (!std::filesystem::is_regular_file(path, ec))
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {{}, 0, true, std::make_error_code(std::errc::io_error).message()};
    std::string text(kMarkerFileReadLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Checks whether bytes remain past the 1,048,576-byte limit. If they do, the text is cut back
    // to its last newline, or to nothing when it has none, and one skip stands for the whole
    // unread rest.
    const bool cut = in.peek() != std::char_traits<char>::eof();
    if (cut) // the part line at the limit is not read as a marker
        text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
    MarkerFileRead read = ParseMarkerText(text, recordCount);
    read.present = true;
    read.skipped += cut ? 1 : 0;
    return read;
}

WriteResult KeepMarkerFile(
    const std::filesystem::path& log, std::span<const EventMarker> markers, WriteMode mode)
{
    const std::filesystem::path path = MarkerFilePath(log);
    // A log named like a marker file is its own neighbour: it is never touched here.
    if (path == log)
        return {true, path.string(), {}, {}};
    // Removing a file that is already absent sets no error, so an empty marker list always
    // succeeds unless the removal itself fails.
    if (markers.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (ec)
            return {false, path.string(), ec.message(), ec};
        return {true, path.string(), {}, {}};
    }
    const std::string text = MarkerFileText(markers);
    return WriteFileAtomically(path, {TextBytes(text)}, mode);
}

WriteResult CopyMarkerFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const std::filesystem::path source = MarkerFilePath(from);
    // Nothing is copied when both logs share one marker path or when `to` itself has the marker
    // extension.
    if (source == MarkerFilePath(to) || MarkerFilePath(to) == to)
        return {true, source.string(), {}, {}};
    std::ifstream in(source, std::ios::binary);
    // A source that cannot be opened is treated as no markers, so any marker file already beside
    // `to` is removed.
    if (!in)
        return KeepMarkerFile(to, {});
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The bytes are copied without parsing, so lines the target's record count would refuse stay
    // in the file.
    return WriteFileAtomically(MarkerFilePath(to), {TextBytes(text)});
}

std::string SkippedMarkersText(const MarkerFileRead& read, const std::filesystem::path& log)
{
    const std::string name = MarkerFilePath(log).filename().string();
    if (!read.error.empty())
        return "The markers in " + name + " could not be read: " + read.error;
    if (read.skipped == 0)
        return {};
    const std::string lines
        = read.skipped == 1 ? "1 line" : std::to_string(read.skipped) + " lines";
    return lines + " of " + name + " " + (read.skipped == 1 ? "was" : "were")
        + " not markers of this log and skipped.";
}

} // namespace th
