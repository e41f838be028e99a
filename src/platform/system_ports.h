#pragma once

#include "link/port_doctor.h"
#include "link/serial_port.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace th {

// The port check's view of this system: plain C++, shared by the console and tallyhawk-log.
// Opening is a brief non-blocking open and close; the access check only asks the system
// (access(2)); the holders come from /proc/*/fd.
class SystemPortInspector final : public PortInspector {
public:
    using Prober = std::function<std::optional<IdentifyAnswer>(const std::string& path)>;

    // Without a prober nothing is probed: nothing answers.
    explicit SystemPortInspector(Prober prober = {})
        : prober_(std::move(prober))
    {
    }

    OpenCheck tryOpen(const std::string& path) override;
    OpenCheck checkAccess(const std::string& path) override;
    std::string owningGroup(const std::string& path) override;
    std::vector<std::string> holders(const std::string& path) override;
    std::optional<IdentifyAnswer> probe(const std::string& path) override;

private:
    Prober prober_;
};

} // namespace th
