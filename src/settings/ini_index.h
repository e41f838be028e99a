#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace th {

// Where each (section, key) of an INI text sits, found in one pass over the text, so that
// looking up every key costs one pass and not one per key. The rules are those of the
// settings file: names compare case-insensitively (ASCII); only the first section of a name
// counts and in it only the first key of a name; keys before any section, comment lines and
// lines that look like a broken section header are not keys.
class IniIndex {
public:
    // The value's bytes: after the first equals sign up to the line end (before "\r\n" or "\n").
    struct ValueSpan {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    // Where a new key of a section goes: after its last non-blank line.
    struct SectionSpan {
        std::size_t insertAt = 0;
        bool insertNeedsLineEnd = false; // that line is the text's last and has no line end
    };

    void Build(std::string_view text);

    [[nodiscard]] std::optional<ValueSpan> Value(
        std::string_view section, std::string_view key) const;
    [[nodiscard]] std::optional<SectionSpan> Section(std::string_view section) const;

    // After an edit of the text: every position at or after `from` moves by `delta`.
    void Shift(std::size_t from, std::ptrdiff_t delta);
    // A value replaced in place. The begin is set too: the shift after the edit moves an
    // empty value's begin along with its end.
    void SetValue(std::string_view section, std::string_view key, ValueSpan value);
    // A key line inserted as the new last line of its section, which now ends at insertAt.
    void AddKey(
        std::string_view section, std::string_view key, ValueSpan value, std::size_t insertAt);

private:
    // The spans sit in flat lists, so that a shift after an edit is one pass over numbers; the
    // maps only find them: by lower-case section name, and by "section\nkey" in lower case.
    std::vector<SectionSpan> sectionSpans_;
    std::vector<ValueSpan> valueSpans_;
    std::unordered_map<std::string, std::size_t> sections_;
    std::unordered_map<std::string, std::size_t> values_;
};

} // namespace th
