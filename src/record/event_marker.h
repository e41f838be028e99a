#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace th {

// What put a marker on the log: the user's key, or something the console saw happen.
enum class MarkerKind {
    User,
    TriggerStart,
    TriggerEnd,
    CodeSet,
    CodeCleared,
    LinkLost,
    LinkBack,
    TuneEdit,
};

inline constexpr std::size_t kMarkerTextMax = 80;

// One event on a log: the record it stands on (an index into the log's records), that record's
// own frame time in seconds (the logger's clock, not moved by a time zero), what made it and an
// optional short text. A plain value anything may read: charts, lists, a second run's alignment.
struct EventMarker {
    std::uint32_t record = 0;
    double seconds = 0.0;
    MarkerKind kind = MarkerKind::User;
    std::string text;

    friend bool operator==(const EventMarker&, const EventMarker&) = default;
};

// The kind's word in the marker file ("user", "trigger-start", ...).
[[nodiscard]] std::string_view MarkerKindToken(MarkerKind kind);
[[nodiscard]] std::optional<MarkerKind> MarkerKindFromToken(std::string_view token);
// How the kind reads on a chart or in a list ("Mark", "Trigger start", ...).
[[nodiscard]] std::string_view MarkerKindLabel(MarkerKind kind);
// The kind's label, then ": " and the text when there is one.
[[nodiscard]] std::string MarkerLabel(const EventMarker& marker);
// A line of the marker list: the record, the time from the time zero and the label, e.g.
// "1234   61.70 s   Trigger start".
[[nodiscard]] std::string MarkerRowText(const EventMarker& marker, float timeOrigin);
// A text as a marker keeps it: one line, no tabs or control characters, at most
// kMarkerTextMax bytes, without leading or trailing spaces.
[[nodiscard]] std::string CleanMarkerText(std::string_view text);

} // namespace th
