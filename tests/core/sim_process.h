/*
 * Runs the simulator program at TALLYHAWK_SIM_PATH as a child process with the given options. The
 * first line the child writes to standard output is read through a pipe and kept as the device
 * path. The child is stopped with SIGTERM when the object is destroyed, or with SIGKILL earlier
 * through killNow.
 */
#pragma once

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace th {

// tallyhawk-sim with its options, stopped when the test ends.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> options)
    {
        // If the pipe cannot be made, pid_ stays −1 and device_ stays empty, so the destructor and
        // killNow do nothing.
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args{TALLYHAWK_SIM_PATH};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned
            = posix_spawn(&pid_, TALLYHAWK_SIM_PATH, &actions, nullptr, argv.data(), environ);
        // The parent's copy of the write end is closed next. If the child exits or closes its
        // output before a newline, the read loop then sees end of file instead of blocking.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            pid_ = -1;
            ::close(out[0]);
            return;
        }
        // The first line is the terminal's device path.
        char c = 0;
        // Reads one byte at a time and stops at the first newline, so no output after the device
        // line is taken from the pipe.
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            device_ += c;
        ::close(out[0]);
    }
    // After SIGTERM, waitpid waits for the child to end and reaps it.
    ~SimProcess()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // Copying is deleted so two objects never signal or wait on the same child.
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    [[nodiscard]] const std::string& device() const { return device_; }

    // Ends the simulator at once, as a pulled cable ends the line: nothing more comes.
    void killNow()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Clearing pid_ stops the destructor from signalling a process id that has already been
        // reaped.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string device_;
};

} // namespace th
