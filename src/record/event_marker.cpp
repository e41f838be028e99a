/*
 * Maps each marker kind to its file token and its label through one table, and builds the texts a
 * marker shows. Every text a marker keeps passes through CleanMarkerText. There, control bytes
 * become spaces, the text is cut to kMarkerTextMax bytes without splitting a UTF-8 character, and
 * outer spaces go.
 */
#include "record/event_marker.h"

#include "base/number_format.h"

#include <algorithm>
#include <array>

namespace th {

namespace {

struct MarkerKindNames {
    MarkerKind kind;
    std::string_view token;
    std::string_view label;
};

constexpr std::array<MarkerKindNames, 8> kMarkerKindNames{{
    {MarkerKind::User, "user", "Mark"},
    {MarkerKind::TriggerStart, "trigger-start", "Trigger start"},
    {MarkerKind::TriggerEnd, "trigger-end", "Trigger end"},
    {MarkerKind::CodeSet, "code-set", "Code set"},
    {MarkerKind::CodeCleared, "code-cleared", "Code cleared"},
    {MarkerKind::LinkLost, "link-lost", "Link lost"},
    {MarkerKind::LinkBack, "link-back", "Link back"},
    {MarkerKind::TuneEdit, "tune-edit", "Tune edit"},
}};

const MarkerKindNames& NamesOfKind(MarkerKind kind)
{
    for (const MarkerKindNames& names : kMarkerKindNames) {
        if (names.kind == kind)
            return names;
    }
    // A kind with no row in the table reads as the first row, "user" and "Mark".
    return kMarkerKindNames.front();
}

bool IsMarkerSpace(char c)
{
    return c == ' ';
}

} // namespace

std::string_view MarkerKindToken(MarkerKind kind)
{
    return NamesOfKind(kind).token;
}

// Matching is exact and case-sensitive; an unknown token gives nullopt, not a default kind.
std::optional<MarkerKind> MarkerKindFromToken(std::string_view token)
{
    for (const MarkerKindNames& names : kMarkerKindNames) {
        if (names.token == token)
            return names.kind;
    }
    return std::nullopt;
}

std::string_view MarkerKindLabel(MarkerKind kind)
{
    return NamesOfKind(kind).label;
}

std::string MarkerLabel(const EventMarker& marker)
{
    std::string label(MarkerKindLabel(marker.kind));
    if (!marker.text.empty())
        label.append(": ").append(marker.text);
    return label;
}

std::string MarkerRowText(const EventMarker& marker, float timeOrigin)
{
    std::array<char, 32> number{};
    // Seconds 75.2 with origin 13.5 give "61.70"; n is the length written into number.
    const std::size_t n = FormatFixed(static_cast<float>(marker.seconds - timeOrigin), 2, number);
    return std::to_string(marker.record) + "   " + std::string(number.data(), n) + " s   "
        + MarkerLabel(marker);
}

std::string CleanMarkerText(std::string_view text)
{
    std::string clean;
    clean.reserve(std::min(text.size(), kMarkerTextMax));
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII control bytes, tabs and line breaks included, become spaces, so the text stays on
        // one line and trims like any other space.
        clean.push_back(byte < 0x20 || byte == 0x7f ? ' ' : c);
    }
    if (clean.size() > kMarkerTextMax) {
        clean.resize(kMarkerTextMax);
        // Never end inside a multi-byte character.
        while (!clean.empty() && (static_cast<unsigned char>(clean.back()) & 0xc0) == 0x80)
            clean.pop_back();
        // A lead byte left without its continuation bytes goes too.
        if (!clean.empty() && static_cast<unsigned char>(clean.back()) >= 0xc0)
            clean.pop_back();
    }
    // Only ' ' is trimmed; former control bytes count as spaces here as well.
    const auto first = std::find_if_not(clean.begin(), clean.end(), IsMarkerSpace);
    clean.erase(clean.begin(), first);
    while (!clean.empty() && IsMarkerSpace(clean.back()))
        clean.pop_back();
    return clean;
}

} // namespace th
