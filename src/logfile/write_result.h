#pragma once

#include <string>

namespace th {

// The outcome of writing a file. On failure, fileName and reason say what and why, so the
// caller can report it; the target is then left as it was.
struct WriteResult {
    bool ok = false;
    std::string fileName; // the target, as given
    std::string reason; // the system's error text

    // "Could not write FILE: REASON" for a failure, empty for success.
    [[nodiscard]] std::string Message() const
    {
        return ok ? std::string() : "Could not write " + fileName + ": " + reason;
    }
};

} // namespace th
