/*
 * Mirrors a log being recorded into a journal file as it grows, with its markers in a separate
 * file. Step is called repeatedly. It discards the journal when no log is to be kept, starts a new
 * file for a new log, and otherwise appends the records past written_. It syncs on a status change
 * or after kJournalSyncMs, and rewrites the marker file when the markers' revision changes. After
 * a failure nothing more is written until a new log begins.
 */
#include "logfile/recording_journal.h"

#include "base/calibration_state.h"
#include "base/clock.h"
#include "link/link.h"
#include "logfile/header_compose.h"
#include "logfile/log_header.h"
#include "logfile/marker_file.h"
#include "record/event_markers.h"
#include "record/frame_store.h"
#include "record/recorder.h"
#include "settings/settings.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace th {

bool RecordingJournal::LogToKeep() const
{
    const StatusState status = parts_.recorder.Status();
    return status == StatusState::Recording || status == StatusState::Recorded;
}

void RecordingJournal::Step()
{
    // An empty folder turns journaling off.
    if (folder_.empty())
        return;
    if (!LogToKeep()) {
        Discard();
        status_ = parts_.recorder.Status();
        return;
    }
    // A store holding fewer records than were written means a fresh log. An unopened file that has
    // not failed means no journal was started yet, and failed_ stops retries.
    const bool newLog = parts_.recorder.LogNumber() != logNumber_
        || parts_.store.RecordCount() < written_ || (!file_.IsOpen() && !failed_);
    if (newLog) {
        begin();
    } else if (file_.IsOpen()) {
        appendNew();
    }
    const bool changed = newLog || parts_.recorder.Status() != status_;
    status_ = parts_.recorder.Status();
    // A new log or a status change syncs at once; otherwise syncing happens at most once per
    // kJournalSyncMs.
    if (file_.IsOpen() && (changed || parts_.clock.nowMs() - lastSyncMs_ >= kJournalSyncMs))
        sync();
    if (file_.IsOpen() && (newLog || parts_.markers.Revision() != markersRevision_))
        keepMarkers();
}

void RecordingJournal::keepMarkers()
{
    markersRevision_ = parts_.markers.Revision();
    // A marker file that cannot be written leaves the records' journal going: only the markers
    // would be lost.
    if (const WriteResult kept = KeepMarkerFile(Path(), parts_.markers.Markers()); !kept.ok)
        error_ = kept.Message();
}

void RecordingJournal::begin()
{
    file_.Close();
    logNumber_ = parts_.recorder.LogNumber();
    written_ = 0;
    failed_ = false;
    error_.clear();
    std::error_code ec;
    // An error here is ignored, and Create reports the failure if the folder is still missing.
    std::filesystem::create_directories(folder_, ec);
    if (!file_.Create(Path()))
        return fail();
    // The header and block quick save would write for this log.
    const CalibrationState& calibration = parts_.calibration;
    LogHeader header = LogHeader::Initial();
    ComposeHeader(header, parts_.settings.quickSave.defaultComment, CommentRule::SpacesWhenEmpty,
        calibration.calLoaded, parts_.settings.analog, parts_.link.state().loggerSerial);
    std::array<std::uint8_t, kCalBlockSize> block{};
    // The block is the calibration image followed by the parameter block, and it is appended only
    // when a calibration is loaded.
    std::copy_n(calibration.calBlock.begin(), kCalImageSize, block.begin());
    std::copy_n(calibration.paramBlock.begin(), kParamBlockSize, block.begin() + kCalImageSize);
    if (!file_.Append(header.Bytes()) || (calibration.calLoaded && !file_.Append(block)))
        return fail();
    // Records already in the store when the log begins are written straight after the header.
    appendNew();
}

void RecordingJournal::appendNew()
{
    const std::uint32_t count = parts_.store.RecordCount();
    if (count <= written_)
        return;
    // With written_ 10 and count 15, this takes five records starting at byte 10 × kRecordSize.
    const auto records
        = parts_.store.Bytes().subspan(static_cast<std::size_t>(written_) * kRecordSize,
            static_cast<std::size_t>(count - written_) * kRecordSize);
    if (!file_.Append(records))
        return fail();
    written_ = count;
}

void RecordingJournal::sync()
{
    if (!file_.Sync())
        return fail();
    lastSyncMs_ = parts_.clock.nowMs();
}

void RecordingJournal::fail()
{
    // What was written stays on the disk for the next start; nothing more is tried for this log.
    error_ = file_.Error();
    failed_ = true;
    file_.Close();
}

void RecordingJournal::Discard()
{
    // Only a journal this object opened, wrote or failed on is removed, so a file left from an
    // earlier start stays on disk.
    const bool owned = file_.IsOpen() || written_ > 0 || failed_;
    file_.Close();
    written_ = 0;
    failed_ = false;
    logNumber_ = parts_.recorder.LogNumber();
    if (!owned || folder_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove(Path(), ec);
    // The journal's marker file is removed with it.
    std::filesystem::remove(MarkerFilePath(Path()), ec);
}

} // namespace th
