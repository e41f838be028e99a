#pragma once

#include "base/atomic_file.h"

#include <random>
#include <string_view>
#include <system_error>

namespace th {

// The system's part of WriteFileAtomically, one per platform: the target is the file itself,
// links already followed.
[[nodiscard]] std::error_code WriteThroughTemporary(const std::filesystem::path& target,
    std::initializer_list<std::span<const std::uint8_t>> pieces, WriteMode mode);

// The step a test set, or 0.
[[nodiscard]] int RunBeforeMoveIntoPlace(const std::filesystem::path& target);

// "<name>.<random>.tmp", the name cut where needed so that the whole stays a legal file name
// (255 characters on the systems we run on; the platform's own string type).
template <class Name> Name TemporaryName(const Name& name, std::mt19937_64& random)
{
    static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t kMaxName = 255;
    constexpr std::size_t kRandomChars = 8;
    constexpr std::string_view kSuffix = ".tmp";
    Name temp = name.substr(0, kMaxName - 1 - kRandomChars - kSuffix.size());
    temp += '.';
    for (std::size_t i = 0; i < kRandomChars; ++i)
        temp += static_cast<typename Name::value_type>(kChars[random() % kChars.size()]);
    for (const char c : kSuffix)
        temp += static_cast<typename Name::value_type>(c);
    return temp;
}

} // namespace th
