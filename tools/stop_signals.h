#pragma once

namespace th::log_tool {

// SIGTERM and SIGINT (Ctrl+C) ask the running command to stop instead of ending the program,
// while an object of this lives: a recording is then written, a download keeps what came.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether a signal came since the start.
    [[nodiscard]] static bool asked();

private:
    using Handler = void (*)(int);
    Handler oldTerm_;
    Handler oldInt_;
};

} // namespace th::log_tool
