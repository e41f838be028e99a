#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace th {

// The result of an exchange refused because another one holds the port: nothing was sent.
inline constexpr int kBusy = -2;

// Who may touch the port: one exchange at a time (the polling tick, a direct command, the port
// search, a calibration read, later uploads and downloads). A second exchange asked for while
// one runs is refused, never nested: its caller reports Busy. Work that must not run inside an
// exchange (an autosave, a dialog, the shutdown) waits until the port is free again.
class PortOwner {
public:
    [[nodiscard]] bool held() const { return held_ || jobHeld_; }

    // A job holds the port between ticks, from its start to its end.
    void holdForJob() { jobHeld_ = true; }
    void releaseJob()
    {
        jobHeld_ = false;
        runDeferred();
    }

    // Runs the work now when the port is free, or as soon as the running exchange has returned.
    void whenFree(std::function<void()> work)
    {
        if (!held()) {
            work();
            return;
        }
        deferred_.push_back(std::move(work));
    }

private:
    friend class PortHold;
    void release()
    {
        held_ = false;
        runDeferred();
    }
    void runDeferred()
    {
        // Deferred work may start an exchange of its own, or defer more.
        while (!held() && !deferred_.empty()) {
            auto work = std::move(deferred_.front());
            deferred_.erase(deferred_.begin());
            work();
        }
    }

    bool held_ = false;
    bool jobHeld_ = false;
    std::vector<std::function<void()>> deferred_;
};

// Holds the port for one exchange when it is free; test it before touching the port.
class PortHold {
public:
    explicit PortHold(PortOwner& owner)
        : owner_(owner)
        , acquired_(!owner.held())
    {
        if (acquired_)
            owner_.held_ = true;
    }
    ~PortHold()
    {
        if (acquired_)
            owner_.release();
    }
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;

    [[nodiscard]] explicit operator bool() const { return acquired_; }

private:
    PortOwner& owner_;
    bool acquired_;
};

} // namespace th
