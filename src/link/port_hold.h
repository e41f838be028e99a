#pragma once

namespace th {

// Who may touch the port. A transfer that waits outside the tick (a direct command, a
// calibration read or upload, a download, the flasher launch) holds it for its whole run;
// the tick and every user command that would touch the port step aside meanwhile. Holds
// nest, so a transfer may send its own commands.
class PortOwner {
public:
    [[nodiscard]] bool held() const { return depth_ > 0; }

private:
    friend class PortHold;
    int depth_ = 0;
};

class PortHold {
public:
    explicit PortHold(PortOwner& owner)
        : owner_(owner)
    {
        ++owner_.depth_;
    }
    ~PortHold() { --owner_.depth_; }
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;

private:
    PortOwner& owner_;
};

} // namespace th
