#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace th {

// A fixed text field of N characters, padded with spaces and followed by a terminating zero.
// Longer texts are cut to N characters, never in the middle of a UTF-8 sequence.
template <std::size_t N> class PaddedText {
public:
    PaddedText() { Assign({}); }
    explicit PaddedText(std::string_view text) { Assign(text); }

    void Assign(std::string_view text)
    {
        std::size_t length = text.size() < N ? text.size() : N;
        if (length < text.size()) {
            while (length > 0 && IsContinuation(text[length])) {
                --length;
            }
        }
        for (std::size_t i = 0; i < N; ++i) {
            chars_[i] = i < length ? text[i] : ' ';
        }
        chars_[N] = '\0';
    }

    // All N characters, padding included.
    [[nodiscard]] std::string_view View() const { return {chars_.data(), N}; }
    [[nodiscard]] const char* CStr() const { return chars_.data(); }

    friend bool operator==(const PaddedText&, const PaddedText&) = default;

private:
    static bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

    std::array<char, N + 1> chars_{};
};

} // namespace th
