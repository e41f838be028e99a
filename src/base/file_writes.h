#pragma once

#include "base/write_result.h"

#include <chrono>
#include <functional>

namespace th {

// Somewhere whole files are written away from the window's thread, one after another in the
// order handed over. A write is a function that owns everything it touches (its bytes copied,
// its target) and writes through WriteFileAtomically; nothing else of the program is reached
// from there. Its done hears how it went on the thread that handed it over.
class FileWriter {
public:
    using Work = std::function<WriteResult()>;
    using Done = std::function<void(const WriteResult&)>;

    virtual ~FileWriter() = default;
    virtual void write(Work work, Done done) = 0;
    // Waits at most limit for the writes handed over and runs their dones. False when one is
    // still under way at the limit.
    [[nodiscard]] virtual bool finish(std::chrono::milliseconds limit) = 0;
    [[nodiscard]] virtual bool pending() const = 0;
};

// The program's file writes: at once on the caller's thread until a writer is given (the
// tools and most tests), else through that writer.
class FileWrites final {
public:
    // How long exit waits for a save under way: long enough for a slow USB stick's flush.
    static constexpr std::chrono::milliseconds kExitWait{30'000};

    void use(FileWriter& writer) { writer_ = &writer; }

    void write(FileWriter::Work work, FileWriter::Done done = {});
    [[nodiscard]] bool finish(std::chrono::milliseconds limit = kExitWait);
    [[nodiscard]] bool pending() const { return writer_ != nullptr && writer_->pending(); }

private:
    FileWriter* writer_ = nullptr;
};

} // namespace th
