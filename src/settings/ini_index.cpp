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
    return firstLineEnd >= mark.size() && text.starts_with(mark) ? mark.size() : 0;
}

std::string Lower(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower) {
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
    if (first == std::string_view::npos || line[first] == ';' || line[first] == '[')
        return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = TrimIniBlanks(line.substr(0, equals));
    if (name.empty())
        return std::nullopt;
    return KeyLine{name, equals + 1};
}

void Move(std::size_t& position, std::size_t from, std::ptrdiff_t delta)
{
    if (position >= from)
        position = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(position) + delta);
}

} // namespace

void IniIndex::Build(std::string_view text)
{
    sections_.clear();
    SectionEntry* current = nullptr; // null outside a section, and in a repeated one
    for (std::size_t pos = 0; pos < text.size();) {
        LineSpan line = LineAt(text, pos);
        pos = line.next;
        if (line.begin == 0)
            line.begin = ByteOrderMarkLength(text, line.end);
        const std::string_view content = text.substr(line.begin, line.end - line.begin);
        if (const auto name = SectionName(content)) {
            const auto [it, added] = sections_.try_emplace(Lower(*name));
            current = added ? &it->second : nullptr;
            if (current != nullptr)
                current->span = {line.next, !line.terminated};
            continue;
        }
        if (current == nullptr || TrimIniBlanks(content).empty())
            continue;
        current->span = {line.next, !line.terminated};
        if (const auto entry = KeyOf(content))
            current->values.try_emplace(
                Lower(entry->name), ValueSpan{line.begin + entry->valueOffset, line.end});
    }
}

std::optional<IniIndex::ValueSpan> IniIndex::Value(
    std::string_view section, std::string_view key) const
{
    const auto found = sections_.find(Lower(section));
    if (found == sections_.end())
        return std::nullopt;
    const auto value = found->second.values.find(Lower(key));
    if (value == found->second.values.end())
        return std::nullopt;
    return value->second;
}

std::optional<IniIndex::SectionSpan> IniIndex::Section(std::string_view section) const
{
    const auto found = sections_.find(Lower(section));
    if (found == sections_.end())
        return std::nullopt;
    return found->second.span;
}

void IniIndex::Shift(std::size_t from, std::ptrdiff_t delta)
{
    for (auto& [name, section] : sections_) {
        Move(section.span.insertAt, from, delta);
        for (auto& [key, value] : section.values) {
            Move(value.begin, from, delta);
            Move(value.end, from, delta);
        }
    }
}

void IniIndex::SetValueEnd(std::string_view section, std::string_view key, std::size_t end)
{
    sections_[Lower(section)].values[Lower(key)].end = end;
}

void IniIndex::AddKey(
    std::string_view section, std::string_view key, ValueSpan value, std::size_t insertAt)
{
    SectionEntry& entry = sections_[Lower(section)];
    entry.values.try_emplace(Lower(key), value);
    entry.span = {insertAt, false};
}

} // namespace th
