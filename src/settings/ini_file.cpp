/*
 * Keeps a settings file's bytes in text_ and an IniIndex of where each section and value sits in
 * them, so reads are index lookups and each write edits text_ in place. After an edit the index is
 * either shifted by the bytes added or removed, or rebuilt. Load fills both. The typed readers
 * parse the raw value text. WriteString picks one of three edits: replacing a value, inserting a
 * key line or appending a section. Save writes text_ out only after a successful Load, and views
 * returned by Value are invalidated by any later write or Load.
 */
#include "settings/ini_file.h"

#include "base/atomic_file.h"
#include "settings/ini_value.h"

#include <fstream>
#include <system_error>
#include <utility>

namespace th {

namespace fs = std::filesystem;

namespace {

bool IsBlank(std::string_view line)
{
    return TrimIniBlanks(line).empty();
}

// Padded names are refused because the index trims names when it reads them, so a padded name
// written here could never be found again; each forbidden character would end the line, the header
// or the key early.
bool IsStorableName(std::string_view name, std::string_view forbidden)
{
    return !name.empty() && TrimIniBlanks(name) == name
        && name.find_first_of(forbidden) == std::string_view::npos;
}

bool IsStorableKey(std::string_view key)
{
    // A key starting with ';' or '[' would read back as a comment or a broken section header, not
    // as a key.
    return IsStorableName(key, "\r\n=") && key.front() != ';' && key.front() != '[';
}

bool EndsWithBlankLine(std::string_view text)
{
    // Called only on non-empty text ending in '\n': drops that '\n' and tests the line before it,
    // so "a=1\n\n" gives true and "a=1\r\n" gives false.
    const std::string_view body = text.substr(0, text.size() - 1);
    const std::size_t previous = body.rfind('\n');
    return IsBlank(previous == std::string_view::npos ? body : body.substr(previous + 1));
}

} // namespace

IniFile::IniFile(std::filesystem::path path)
    : path_(std::move(path))
{
}

bool IniFile::Load()
{
    // Cleared first, so any failure below leaves empty contents with loaded_ false, and Save then
    // refuses rather than overwriting an unreadable file with nothing.
    text_.clear();
    index_.Build(text_);
    loaded_ = false;
    std::error_code ec;
    const fs::file_status status = fs::status(path_, ec);
    // A missing file counts as loaded and empty, so Save may create it.
    if (status.type() == fs::file_type::not_found) {
        loaded_ = true;
        return true;
    }
    // An fs::status error other than not-found leaves a type other than regular, so it fails here.
    if (status.type() != fs::file_type::regular)
        return false;
    const auto size = fs::file_size(path_, ec);
    if (ec || size > kMaxBytes)
        return false;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return false;
    std::string data(static_cast<std::size_t>(size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (in.bad())
        return false;
    // gcount trims the buffer if the file shrank between file_size and the read; bytes added after
    // file_size are not read.
    data.resize(static_cast<std::size_t>(in.gcount()));
    text_ = std::move(data);
    index_.Build(text_);
    loaded_ = true;
    return true;
}

std::optional<std::string_view> IniFile::Value(std::string_view section, std::string_view key) const
{
    const auto found = index_.Value(section, key);
    if (!found)
        return std::nullopt;
    // The index holds byte offsets into text_, and the view shares text_'s storage.
    return std::string_view(text_).substr(found->begin, found->end - found->begin);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    const auto text = Value(section, key);
    return text ? ParseIniInteger(*text).value_or(fallback) : fallback;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    const auto text = Value(section, key);
    // Any integer counts, so "2" reads as true and "0x0" as false; words such as "true" are no
    // integer and give the fallback.
    const auto number = text ? ParseIniInteger(*text) : std::nullopt;
    return number ? *number != 0 : fallback;
}

float IniFile::ReadFloat(std::string_view section, std::string_view key, float fallback) const
{
    const auto text = Value(section, key);
    return text ? ParseIniFloat(*text).value_or(fallback) : fallback;
}

std::string IniFile::ReadString(
    std::string_view section, std::string_view key, std::string_view fallback) const
{
    // A key present with an empty value gives "" rather than the fallback.
    return std::string(Value(section, key).value_or(fallback));
}

std::string IniFile::LineEnd() const
{
    // The first line end in the text decides for every line written, so a "\r\n" file stays
    // "\r\n"; text without any '\n' gets the platform's.
    const std::size_t newline = text_.find('\n');
    if (newline != std::string::npos)
        return newline > 0 && text_[newline - 1] == '\r' ? "\r\n" : "\n";
    return std::string(kNewFileLineEnd);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (!IsStorableName(section, "\r\n]") || !IsStorableKey(key))
        return false;
    std::string clean(value);
    for (char& c : clean) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    // Only the first section of a name, and in it the first key of a name, is indexed, so a write
    // changes the occurrence that reads see.
    if (const auto found = index_.Value(section, key)) {
        ReplaceValue(section, key, *found, clean);
        return true;
    }
    const std::string line = std::string(key) + '=' + clean;
    if (const auto found = index_.Section(section))
        InsertLine(section, key, *found, line);
    else
        AppendSection(section, line);
    return true;
}

void IniFile::ReplaceValue(std::string_view section, std::string_view key, IniIndex::ValueSpan span,
    std::string_view value)
{
    // Positions from the old end on move by the size change; replacing "10" at [20, 22) with "5"
    // shifts everything from 22 by -1, and SetValue then records [20, 21).
    text_.replace(span.begin, span.end - span.begin, value);
    index_.Shift(span.end,
        static_cast<std::ptrdiff_t>(value.size())
            - static_cast<std::ptrdiff_t>(span.end - span.begin));
    index_.SetValue(section, key, {span.begin, span.begin + value.size()});
}

void IniFile::InsertLine(std::string_view section, std::string_view key, IniIndex::SectionSpan span,
    std::string_view line)
{
    const std::string eol = LineEnd();
    const std::string lead = span.insertNeedsLineEnd ? eol : std::string();
    text_.insert(span.insertAt, lead + std::string(line) + eol);
    if (span.insertNeedsLineEnd) {
        // The section's last line gained its line end, which can change where its value ends.
        index_.Build(text_);
        return;
    }
    const std::size_t added = line.size() + eol.size();
    // This moves the spans of all later sections and also this section's own insertAt, which
    // AddKey then overwrites.
    index_.Shift(span.insertAt, static_cast<std::ptrdiff_t>(added));
    // The line is key, '=' and value, so the value starts key.size() + 1 bytes in; inserting "b=2"
    // plus "\n" at 10 gives the value [12, 13) and the section's next insertion point 14.
    const std::size_t valueBegin = span.insertAt + key.size() + 1;
    index_.AddKey(section, key, {valueBegin, span.insertAt + line.size()}, span.insertAt + added);
}

void IniFile::AppendSection(std::string_view section, std::string_view line)
{
    const std::string eol = LineEnd();
    // Appending to a last line without a line end can change where its value ends.
    const bool lastLineOpen = !text_.empty() && text_.back() != '\n';
    // A new section is set off by one blank line unless the text already ends in one; empty text
    // gets no separator.
    if (!text_.empty()) {
        if (text_.back() != '\n')
            text_ += eol;
        if (!EndsWithBlankLine(text_))
            text_ += eol;
    }
    text_.append("[").append(section).append("]").append(eol).append(line).append(eol);
    if (lastLineOpen) {
        index_.Build(text_);
        return;
    }
    // "a=1\n" becomes "a=1\n\n[s]\nk=v\n" of 13 bytes, so the line begins at 13 - 3 - 1 = 9, the
    // value is [11, 12) and the section ends at 13.
    const std::size_t lineBegin = text_.size() - line.size() - eol.size();
    // The first '=' is the key's own, since storable keys contain none.
    const std::size_t equals = line.find('=');
    index_.AddKey(section, line.substr(0, equals),
        {lineBegin + equals + 1, lineBegin + line.size()}, text_.size());
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, long long value)
{
    return WriteString(section, key, FormatIniInteger(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    // "1" and "0" read back through ReadBool's integer parse.
    return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::WriteFloat(std::string_view section, std::string_view key, float value)
{
    return WriteString(section, key, FormatIniFloat(value));
}

bool IniFile::Save() const
{
    // Set only by a successful Load, so a Save without one, or after a failed one, leaves the file
    // untouched.
    if (!loaded_)
        return false;
    return WriteFileAtomically(path_, {TextBytes(text_)}).ok;
}

} // namespace th
