#pragma once

#include "base/append_file.h"
#include "base/modes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace th {

class Clock;
class EventMarkers;
class FrameStore;
class Link;
class Recorder;
struct CalibrationState;
struct Settings;

inline constexpr std::string_view kJournalFileName = "recording-journal.dat";
inline constexpr std::uint32_t kJournalSyncMs = 1000;

// The log in memory that is not saved (a recording, running or ended), kept on the disk as it
// grows so that a kill, a crash or a power cut loses at most the last second of it. The file
// is a log as quick save would write it (header, the calibration held, then the records), so
// that it loads as one. Each step appends the records that came since the last one; the file
// goes to the disk once a second and whenever the log's state changes. The log's markers stand
// beside it as its marker file, written whole whenever they change. A log that is saved,
// loaded over or left for monitoring takes the files with it.
class RecordingJournal {
public:
    struct Parts {
        const FrameStore& store;
        const Recorder& recorder;
        const Settings& settings;
        const CalibrationState& calibration;
        const Link& link;
        Clock& clock;
        const EventMarkers& markers;
    };

    explicit RecordingJournal(const Parts& parts)
        : parts_(parts)
    {
    }

    // Where the journal lives; none set: no journal is written.
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    [[nodiscard]] std::filesystem::path Path() const { return folder_ / kJournalFileName; }

    // After every tick and every command that changes the mode or the log's state.
    void Step();
    // The log was kept another way (the exit recovery wrote it): the journal goes.
    void Discard();

    [[nodiscard]] bool Writing() const { return file_.IsOpen(); }
    [[nodiscard]] std::uint32_t RecordsWritten() const { return written_; }
    // Why the journal stopped being written; empty while it is written or none is due.
    [[nodiscard]] const std::string& Error() const { return error_; }

private:
    [[nodiscard]] bool LogToKeep() const;
    void begin();
    void appendNew();
    void sync();
    void keepMarkers();
    void fail();

    Parts parts_;
    std::filesystem::path folder_;
    AppendFile file_;
    std::string error_;
    std::uint32_t logNumber_ = 0;
    std::uint32_t written_ = 0;
    std::uint32_t lastSyncMs_ = 0;
    std::uint32_t markersRevision_ = 0;
    StatusState status_ = StatusState::None;
    bool failed_ = false; // for this log: a journal that failed is not retried every tick
};

} // namespace th
