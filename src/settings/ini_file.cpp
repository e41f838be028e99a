#include "settings/ini_file.h"

#include "settings/ini_value.h"

#include <fstream>
#include <system_error>
#include <utility>

namespace th {

namespace fs = std::filesystem;

namespace {

struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0; // end of the content: before "\n" or "\r\n"
    std::size_t next = 0; // start of the following line
    bool terminated = false;
};

LineSpan LineAt(const std::string& text, std::size_t begin)
{
    const std::size_t newline = text.find('\n', begin);
    if (newline == std::string::npos)
        return {begin, text.size(), text.size(), false};
    std::size_t end = newline;
    if (end > begin && text[end - 1] == '\r')
        --end;
    return {begin, end, newline + 1, true};
}

// Editors may put a UTF-8 byte order mark before the first line.
std::size_t ByteOrderMarkLength(const std::string& text, std::size_t firstLineEnd)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return firstLineEnd >= mark.size() && std::string_view(text).starts_with(mark) ? mark.size()
                                                                                   : 0;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool IsBlank(std::string_view line)
{
    return TrimIniBlanks(line).empty();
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

bool IsStorableName(std::string_view name, std::string_view forbidden)
{
    return !name.empty() && TrimIniBlanks(name) == name
        && name.find_first_of(forbidden) == std::string_view::npos;
}

bool IsStorableKey(std::string_view key)
{
    return IsStorableName(key, "\r\n=") && key.front() != ';' && key.front() != '[';
}

bool EndsWithBlankLine(std::string_view text)
{
    const std::string_view body = text.substr(0, text.size() - 1);
    const std::size_t previous = body.rfind('\n');
    return IsBlank(previous == std::string_view::npos ? body : body.substr(previous + 1));
}

bool WriteWholeFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (out.fail()) {
        std::error_code ignored;
        fs::remove(path, ignored);
        return false;
    }
    return true;
}

// Saving through a symbolic link replaces the file it points to, not the link.
fs::path SaveTarget(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec)))
        return path;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

} // namespace

struct IniFile::Location {
    bool sectionFound = false;
    bool keyFound = false;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    std::size_t insertAt = 0; // after the section's last non-blank line
    bool insertNeedsLineEnd = false;
};

IniFile::IniFile(std::filesystem::path path)
    : path_(std::move(path))
{
}

bool IniFile::Load()
{
    text_.clear();
    loaded_ = false;
    std::error_code ec;
    const fs::file_status status = fs::status(path_, ec);
    if (status.type() == fs::file_type::not_found) {
        loaded_ = true;
        return true;
    }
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
    data.resize(static_cast<std::size_t>(in.gcount()));
    text_ = std::move(data);
    loaded_ = true;
    return true;
}

IniFile::Location IniFile::Find(std::string_view section, std::string_view key) const
{
    Location found;
    for (std::size_t pos = 0; pos < text_.size();) {
        LineSpan line = LineAt(text_, pos);
        pos = line.next;
        if (line.begin == 0)
            line.begin = ByteOrderMarkLength(text_, line.end);
        const std::string_view content(text_.data() + line.begin, line.end - line.begin);
        if (const auto name = SectionName(content)) {
            if (found.sectionFound)
                break;
            if (EqualNoCase(*name, section)) {
                found.sectionFound = true;
                found.insertAt = line.next;
                found.insertNeedsLineEnd = !line.terminated;
            }
            continue;
        }
        if (!found.sectionFound)
            continue;
        if (const auto entry = KeyOf(content); entry && EqualNoCase(entry->name, key)) {
            found.keyFound = true;
            found.valueBegin = line.begin + entry->valueOffset;
            found.valueEnd = line.end;
            return found;
        }
        if (!IsBlank(content)) {
            found.insertAt = line.next;
            found.insertNeedsLineEnd = !line.terminated;
        }
    }
    return found;
}

std::optional<std::string_view> IniFile::Value(std::string_view section, std::string_view key) const
{
    const Location found = Find(section, key);
    if (!found.keyFound)
        return std::nullopt;
    return std::string_view(text_).substr(found.valueBegin, found.valueEnd - found.valueBegin);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    const auto text = Value(section, key);
    return text ? ParseIniInteger(*text).value_or(fallback) : fallback;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    const auto text = Value(section, key);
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
    return std::string(Value(section, key).value_or(fallback));
}

std::string IniFile::LineEnd() const
{
    const std::size_t newline = text_.find('\n');
    if (newline != std::string::npos)
        return newline > 0 && text_[newline - 1] == '\r' ? "\r\n" : "\n";
#ifdef _WIN32
    return "\r\n";
#else
    return "\n";
#endif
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
    const Location found = Find(section, key);
    if (found.keyFound) {
        text_.replace(found.valueBegin, found.valueEnd - found.valueBegin, clean);
        return true;
    }
    const std::string line = std::string(key) + '=' + clean;
    if (!found.sectionFound) {
        AppendSection(section, line);
        return true;
    }
    const std::string eol = LineEnd();
    text_.insert(found.insertAt, (found.insertNeedsLineEnd ? eol : std::string()) + line + eol);
    return true;
}

void IniFile::AppendSection(std::string_view section, std::string_view line)
{
    const std::string eol = LineEnd();
    if (!text_.empty()) {
        if (text_.back() != '\n')
            text_ += eol;
        if (!EndsWithBlankLine(text_))
            text_ += eol;
    }
    text_.append("[").append(section).append("]").append(eol).append(line).append(eol);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, long long value)
{
    return WriteString(section, key, FormatIniInteger(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::WriteFloat(std::string_view section, std::string_view key, float value)
{
    return WriteString(section, key, FormatIniFloat(value));
}

fs::path IniFile::TempPathFor(const fs::path& target)
{
    fs::path temp = target;
    temp += ".tmp";
    return temp;
}

bool IniFile::Save() const
{
    if (!loaded_)
        return false;
    const fs::path target = SaveTarget(path_);
    const fs::path temp = TempPathFor(target);
    if (!WriteWholeFile(temp, text_))
        return false;
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (old.type() == fs::file_type::regular)
        fs::permissions(temp, old.permissions(), ec);
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace th
