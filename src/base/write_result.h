#pragma once

#include <string>
#include <system_error>

namespace th {

// The outcome of writing a file. On failure, fileName and reason say what and why, so the
// caller can report it; the target is then left as it was.
struct WriteResult {
    bool ok = false;
    std::string fileName; // the target, as given
    std::string reason; // the system's error text
    std::error_code error; // the system's error, when the system gave one

    // "Could not write FILE: REASON" for a failure, empty for success.
    [[nodiscard]] std::string Message() const
    {
        return ok ? std::string() : "Could not write " + fileName + ": " + reason;
    }
};

} // namespace th
