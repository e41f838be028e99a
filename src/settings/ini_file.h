#pragma once

#include "settings/ini_index.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace th {

// The line end of a file that has none yet: the system's own.
#ifdef _WIN32
inline constexpr std::string_view kNewFileLineEnd = "\r\n";
#else
inline constexpr std::string_view kNewFileLineEnd = "\n";
#endif

// A Windows-style INI file held as its exact bytes. Loading indexes the text once, so reads
// look keys up without scanning it; writes change only the bytes of the value concerned (or
// insert one line, or append one section), so unknown keys, comments, blank lines, odd spacing,
// line ends and even garbage lines survive.
// Section and key names compare case-insensitively; a name used twice counts only where it
// first appears. Load, then any number of reads and writes, then Save: nothing is cached
// beyond one such round.
class IniFile {
public:
    // Larger files are not settings files of ours: they are neither read nor overwritten.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    explicit IniFile(std::filesystem::path path);

    // A missing file loads as empty. False when the file exists but cannot be read, is not a
    // regular file or is too large; the contents are then empty and Save refuses to run.
    [[nodiscard]] bool Load();

    // The raw text after the first equals sign of the key's line, up to the line end.
    [[nodiscard]] std::optional<std::string_view> Value(
        std::string_view section, std::string_view key) const;

    [[nodiscard]] int ReadInteger(
        std::string_view section, std::string_view key, int fallback) const;
    [[nodiscard]] bool ReadBool(
        std::string_view section, std::string_view key, bool fallback) const;
    [[nodiscard]] float ReadFloat(
        std::string_view section, std::string_view key, float fallback) const;
    [[nodiscard]] std::string ReadString(
        std::string_view section, std::string_view key, std::string_view fallback) const;

    // Sets the key's value in memory: in place when the key exists, else as a new last line of
    // its section, else in a new section at the end. Line breaks inside the value become
    // blanks so that a value can never add lines. False only for names that cannot be stored.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, long long value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool WriteFloat(std::string_view section, std::string_view key, float value);

    // Writes the text through the crash-safe writer, so the file is either the old one or the
    // complete new one. False when anything failed.
    [[nodiscard]] bool Save() const;

    [[nodiscard]] const std::string& Text() const { return text_; }
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    [[nodiscard]] std::string LineEnd() const;
    void ReplaceValue(std::string_view section, std::string_view key, IniIndex::ValueSpan span,
        std::string_view value);
    void InsertLine(std::string_view section, std::string_view key, IniIndex::SectionSpan span,
        std::string_view line);
    void AppendSection(std::string_view section, std::string_view line);

    std::filesystem::path path_;
    std::string text_;
    IniIndex index_; // kept in step with text_ by every write
    bool loaded_ = false;
};

} // namespace th
