/*
 * Starts the simulator from the command line. It parses the arguments, then answers --help or
 * --version, or exits with the usage text on an error. Next it loads the optional replay log, true
 * VE and served-frames file into the options. It builds the logger on those options, serves it on
 * a pseudo-terminal, prints the terminal's path and runs until SIGINT or SIGTERM sets the stop
 * flag. Exit code 0 means success, 2 a bad command line, and 1 a failure to load, open or write.
 */
#include "sim/pty_server.h"
#include "sim/replay_log.h"
#include "sim/sim_arguments.h"
#include "sim/steady_clock.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set from the signal handler; nothing else can be touched there.
volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int)
{
    stopRequested = 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    th::SimArguments parsed = th::parseSimArguments(args);
    // Help wins over version and over any parse error, because the checks run in this order.
    if (parsed.help) {
        std::fputs(th::simUsage().c_str(), stdout);
        return 0;
    }
    if (parsed.version) {
        std::printf("tallyhawk-sim %s\n", TALLYHAWK_VERSION);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(
            stderr, "tallyhawk-sim: %s\n\n%s", parsed.error.c_str(), th::simUsage().c_str());
        return 2;
    }

    if (!parsed.replayPath.empty()) {
        th::ReplayLoad replay = th::LoadReplayLog(parsed.replayPath);
        if (!replay.log) {
            std::fprintf(stderr, "tallyhawk-sim: cannot replay: %s\n", replay.error.c_str());
            return 1;
        }
        if (!replay.log->note.empty())
            std::fprintf(stderr, "tallyhawk-sim: %s\n", replay.log->note.c_str());
        // The loaded log moves into the options before the logger is built from them.
        parsed.options.replay.log = std::move(replay.log);
    }

    if (parsed.trueVePath == "builtin") {
        parsed.options.trueVe = th::builtInTrueVe();
    } else if (!parsed.trueVePath.empty()) {
        std::string error;
        parsed.options.trueVe = th::readTrueVe(parsed.trueVePath, error);
        if (!parsed.options.trueVe) {
            std::fprintf(stderr, "tallyhawk-sim: --true-ve: %s\n", error.c_str());
            return 1;
        }
    }

    std::FILE* served = nullptr;
    if (!parsed.servedPath.empty()) {
        served = std::fopen(parsed.servedPath.c_str(), "wb");
        if (served == nullptr) {
            std::fprintf(stderr, "tallyhawk-sim: cannot write %s\n", parsed.servedPath.c_str());
            return 1;
        }
        // Out of the process at once: a reader compares while the simulator runs.
        parsed.options.frameSent = [served](const std::uint8_t* frame, std::size_t n) {
            // Each record is one length byte followed by the frame, so a 180-byte frame takes 181
            // bytes in the file.
            const auto length = static_cast<unsigned char>(n);
            (void)std::fwrite(&length, 1, 1, served);
            (void)std::fwrite(frame, 1, n, served);
            (void)std::fflush(served);
        };
    }

    th::SteadyClock clock;
    th::LoggerSim logger(parsed.options);
    th::PtyServer server(logger, clock);
    std::string error;
    if (!server.open(error)) {
        std::fprintf(stderr, "tallyhawk-sim: %s\n", error.c_str());
        return 1;
    }
    // The handlers are installed only once the server is open. SIGPIPE is ignored so that a write
    // to a closed peer returns an error instead of ending the process.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGPIPE, SIG_IGN);
    // The flush matters when stdout is a pipe, where output is buffered and a reader waiting for
    // the path would otherwise not see it.
    std::printf("%s\n", server.devicePath().c_str());
    std::fflush(stdout);

    server.run(stopRequested);
    if (served != nullptr)
        (void)std::fclose(served);
    return 0;
}
