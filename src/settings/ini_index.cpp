/*
 * Records, in one pass over a text, where each section first seen accepts new keys and where each
 * key first seen has its value bytes. These byte positions sit in two flat lists, found through
 * maps keyed by lower-case names. Build scans the text line by line, and Value and Section answer
 * lookups. Shift, SetValue and AddKey let an editor correct the positions after changing the text
 * without scanning it again. Every position is an offset into the text last passed to Build, so
 * each edit must be followed by Shift and an update call, or by a new Build.
 */
#include "settings/ini_index.h"

#include "settings/ini_value.h"

namespace th {

namespace {

struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0; // end of the content: before "\n" or "\r\n"
    std::size_t next = 0; // start of the following line
    bool terminated = false;
};

// A last line without '\n' runs to the text's end and keeps any trailing '\r'; otherwise one '\r'
// before the '\n' is left out, so "a=1\r\nb" at 0 gives end 3 and next 5.
LineSpan LineAt(std::string_view text, std::size_t begin)
{
    const std::size_t newline = text.find('\n', begin);
    if (newline == std::string_view::npos)
        return {begin, text.size(), text.size(), false};
    std::size_t end = newline;
    if (end > begin && text[end - 1] == '\r')
        --end;
    return {begin, end, newline + 1, true};
}

// Editors may put a UTF-8 byte order mark before the first line.
std::size_t ByteOrderMarkLength(std::string_view text, std::size_t firstLineEnd)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    // The length check keeps the content start from passing the first line's end.
    return firstLineEnd >= mark.size() && text.starts_with(mark) ? mark.size() : 0;
}

std::string Lower(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower) {
        // ASCII letters only; other bytes, such as UTF-8 ones, stay as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::optional<std::string_view> SectionName(std::string_view line)
{
    line = TrimIniBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // Text after the first ']' is ignored, so "[Data] ; note" names "Data", and "[ Data ]" is
    // trimmed to "Data"; "[]" opens a section with an empty name.
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return TrimIniBlanks(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view name;
    std::size_t valueOffset = 0;
};

// Comment lines and lines that look like a broken section header are never keys.
std::optional<KeyLine> KeyOf(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    // A line starting with '[' gets here only when SectionName found no ']'.
    if (first == std::string_view::npos || line[first] == ';' || line[first] == '[')
        return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = TrimIniBlanks(line.substr(0, equals));
    if (name.empty())
        return std::nullopt;
    // valueOffset counts from the content start, and the value is not trimmed, so "a = 1" has the
    // value " 1".
    return KeyLine{name, equals + 1};
}

void Move(std::size_t& position, std::size_t from, std::ptrdiff_t delta)
{
    // Positions before `from` stay, so an edit never moves what lies in front of it.
    if (position >= from)
        position = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(position) + delta);
}

// The lookup name of a key: its section's and its own, in lower case.
std::string ValueName(std::string_view lowerSection, std::string_view key)
{
    std::string name(lowerSection);
    // Names read from lines cannot hold '\n', so the separator keeps pairs such as ("ab", "c") and
    // ("a", "bc") apart.
    name += '\n';
    name += Lower(key);
    return name;
}

} // namespace

void IniIndex::Build(std::string_view text)
{
    sectionSpans_.clear();
    valueSpans_.clear();
    sections_.clear();
    values_.clear();
    std::string current; // lower-case name of the section being read
    bool inSection = false; // false outside a section, and in a repeated one
    for (std::size_t pos = 0; pos < text.size();) {
        LineSpan line = LineAt(text, pos);
        pos = line.next;
        if (line.begin == 0)
            line.begin = ByteOrderMarkLength(text, line.end);
        const std::string_view content = text.substr(line.begin, line.end - line.begin);
        if (const auto name = SectionName(content)) {
            current = Lower(*name);
            // Succeeds only at a name's first header; in a repeated section inSection stays false,
            // so its keys are not indexed and its lines do not move the first section's end.
            inSection = sections_.try_emplace(current, sectionSpans_.size()).second;
            if (inSection)
                sectionSpans_.push_back({line.next, !line.terminated});
            continue;
        }
        // Blank lines leave the section's end where it was, so new keys go after its last
        // non-blank line; comments and other non-key lines do move it.
        if (!inSection || TrimIniBlanks(content).empty())
            continue;
        // back() is the current section, because inSection is true only after that section's
        // header pushed the last entry.
        sectionSpans_.back() = {line.next, !line.terminated};
        const auto entry = KeyOf(content);
        // A second key of the same name in a section leaves the first one's span in place.
        if (entry
            && values_.try_emplace(ValueName(current, entry->name), valueSpans_.size()).second)
            valueSpans_.push_back({line.begin + entry->valueOffset, line.end});
    }
}

std::optional<IniIndex::ValueSpan> IniIndex::Value(
    std::string_view section, std::string_view key) const
{
    const auto found = values_.find(ValueName(Lower(section), key));
    if (found == values_.end())
        return std::nullopt;
    return valueSpans_[found->second];
}

std::optional<IniIndex::SectionSpan> IniIndex::Section(std::string_view section) const
{
    const auto found = sections_.find(Lower(section));
    if (found == sections_.end())
        return std::nullopt;
    return sectionSpans_[found->second];
}

void IniIndex::Shift(std::size_t from, std::ptrdiff_t delta)
{
    for (SectionSpan& span : sectionSpans_)
        Move(span.insertAt, from, delta);
    for (ValueSpan& span : valueSpans_) {
        Move(span.begin, from, delta);
        Move(span.end, from, delta);
    }
}

void IniIndex::SetValue(std::string_view section, std::string_view key, ValueSpan value)
{
    // at() throws when the pair is not indexed; IniFile passes only pairs that Value found.
    valueSpans_[values_.at(ValueName(Lower(section), key))] = value;
}

void IniIndex::AddKey(
    std::string_view section, std::string_view key, ValueSpan value, std::size_t insertAt)
{
    const std::string lower = Lower(section);
    // A section new to the index, appended at the end of the text, gets its entry here; its new
    // line always ends with a line end, hence false.
    const auto [found, added] = sections_.try_emplace(lower, sectionSpans_.size());
    if (added)
        sectionSpans_.push_back({});
    sectionSpans_[found->second] = {insertAt, false};
    // A key already indexed keeps its old span.
    if (values_.try_emplace(ValueName(lower, key), valueSpans_.size()).second)
        valueSpans_.push_back(value);
}

} // namespace th
