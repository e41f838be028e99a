// Event markers over the whole core on the in-process simulated logger: where the key and the
// console's own events put them, and how they travel beside the log through every way a log is
// written and read, while the log file itself stays byte for byte what it was.
#include "core_on_sim.h"
#include "file_bytes.h"
#include "logfile_save_fixture.h"

#include "frame/frame_layout.h"
#include "log_tool.h"
#include "logfile/left_recording.h"
#include "logfile/marker_file.h"
#include "logfile/text_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using filetest::ReadText;

// Counts markersChanged calls so a test can see that the view heard of each change.
class MarkerView final : public linktest::QuietSessionView {
public:
    void markersChanged() override { ++changes; }
    int changes = 0;
};

class MarkersTest : public linktest::CoreOnSim<MarkerView> {
protected:
    // Only M is mapped; it runs the SetMarker command that M stands for in these tests.
    void key(char letter)
    {
        ASSERT_EQ(letter, 'M');
        core.commands.Execute({CommandId::SetMarker});
    }
    // Starts a save and ticks up to 100 times until the callback reports; if it never does, a
    // default-built WriteResult is returned and the caller's check of ok judges it.
    WriteResult save(const fs::path& target, SaveFileType type)
    {
        EXPECT_TRUE(core.logCommands.BeginSave());
        std::optional<WriteResult> written;
        core.logCommands.Save(target, type, [&written](const WriteResult& r) { written = r; });
        for (int i = 0; i < 100 && !written; ++i)
            tick(1);
        return written.value_or(WriteResult{});
    }
    void load(const fs::path& log)
    {
        ASSERT_TRUE(core.logCommands.BeginLoad());
        ASSERT_EQ(core.logCommands.Load(log), LoadOutcome::Action::Loaded);
    }
    // Monitors, marks, records with a marker of its own and one with a text, then reviews.
    void recordWithMarkers()
    {
        core.session.MonitorCommand();
        tick(30);
        key('M');
        tick(5);
        core.session.RecordCommand();
        tick(20);
        key('M');
        // SetLastText gives the newest marker, made by the key just before, its text.
        core.markers.SetLastText("pulled over, hot");
        tick(10);
        core.session.ReviewCommand();
        ASSERT_EQ(core.markers.Markers().size(), 2u);
    }
    // Every marker stands on the record whose frame time it carries.
    void expectOnTheirFrames() const
    {
        // Frame times are whole milliseconds, so a marker's seconds times 1000, rounded, must
        // equal the time in its record.
        for (const EventMarker& m : core.markers.Markers()) {
            ASSERT_LT(m.record, core.store.RecordCount());
            EXPECT_EQ(ReadU32(core.store.Record(m.record).data(), frame_byte::kFrameTime),
                static_cast<std::uint32_t>(std::lround(m.seconds * 1000.0)))
                << m.record;
        }
    }

    logtest::TempDir dir;
};

TEST_F(MarkersTest, TheKeyMarksTheFrameOnDisplayInEveryMode)
{
    // Before monitoring there is no frame: the key adds nothing and the shell beeps once.
    key('M');
    EXPECT_TRUE(core.markers.Empty()) << "no frame to mark yet";
    EXPECT_EQ(shell.beeps, 1);
    core.session.MonitorCommand();
    tick(30);
    key('M'); // live: waits for the ring to become the log
    EXPECT_TRUE(core.markers.Empty());
    tick(5);
    core.session.RecordCommand();
    // Marked five ticks before recording began, the marker sits six from the end: its own frame
    // plus the five after it.
    ASSERT_EQ(core.markers.Markers().size(), 1u);
    EXPECT_EQ(core.markers.Markers()[0].record, core.store.RecordCount() - 6)
        << "five frames came after it";
    tick(20);
    key('M');
    EXPECT_EQ(core.markers.Markers().back().record, core.store.RecordCount() - 1);
    core.session.ReviewCommand();
    // In review the marker goes on the cursor's record, and at record 7 it sorts first.
    core.session.JumpToRecord(7);
    key('M');
    ASSERT_EQ(core.markers.Markers().size(), 3u);
    EXPECT_EQ(core.markers.Markers()[0].record, 7u) << "in review: at the cursor, in order";
    expectOnTheirFrames();
    // At least three changes reached the view, one per marker added.
    EXPECT_GE(view.changes, 3);
}

TEST_F(MarkersTest, MarkersOfFramesThatLeftTheRingAreDropped)
{
    core.session.MonitorCommand();
    tick(30);
    key('M');
    tick(420); // more than the ring holds
    core.session.ReviewCommand(); // the ring becomes the log
    // The marked frame left the ring before review turned the ring into the log, so its marker is
    // gone.
    EXPECT_TRUE(core.markers.Empty());
}

TEST_F(MarkersTest, TheyTravelBesideTheLogWhichStaysByteForByte)
{
    recordWithMarkers();
    const std::vector<EventMarker> marked = core.markers.Markers();

    // Quick save: the log and its marker file.
    core.settings.quickSave.defaultFilename = (dir / "quick.dat").string();
    // The quick save inserts the number 000 before the extension; 40 ticks give it time to finish.
    core.logCommands.QuickSave();
    tick(40);
    const fs::path quick = dir / "quick.000.dat";
    ASSERT_TRUE(fs::exists(quick));
    ASSERT_TRUE(fs::exists(dir / "quick.000.markers"));

    // Load: the markers come back as they were.
    core.markers.Clear();
    // Clearing first shows the loaded markers come from the marker file.
    load(quick);
    EXPECT_EQ(core.markers.Markers(), marked);
    expectOnTheirFrames();

    // Save: beside run.dat; the same log saved without markers is the same file, and has none.
    ASSERT_TRUE(save(dir / "run.dat", SaveFileType::Dat).ok);
    EXPECT_EQ(ReadText(dir / "run.markers"), MarkerFileText(marked));
    core.markers.Clear();
    ASSERT_TRUE(save(dir / "bare.dat", SaveFileType::Dat).ok);
    // The log saved without markers equals the one saved with them, so markers never enter the
    // .dat itself.
    EXPECT_EQ(ReadAll(dir / "bare.dat"), ReadAll(dir / "run.dat"));
    EXPECT_FALSE(fs::exists(dir / "bare.markers"));
    // Saved again under its name without markers: the old marker file does not stay behind.
    ASSERT_TRUE(save(dir / "run.dat", SaveFileType::Dat).ok);
    EXPECT_FALSE(fs::exists(dir / "run.markers"));
    load(dir / "run.dat");
    EXPECT_TRUE(core.markers.Empty());

    // Exit recovery: a new recording, unsaved at the end, is kept with its markers.
    core.exitRecovery.SetFolder(dir / "recovery");
    recordWithMarkers();
    const std::vector<EventMarker> second = core.markers.Markers();
    ASSERT_TRUE(core.commands.Shutdown());
    ASSERT_TRUE(core.exitRecovery.Outcome() && core.exitRecovery.Outcome()->ok);
    const fs::path kept = core.exitRecovery.Outcome()->fileName;
    core.markers.Clear();
    load(kept);
    EXPECT_EQ(core.markers.Markers(), second);
}

TEST_F(MarkersTest, ASnapshotAndASaveToTheCursorRenumberTheirMarkers)
{
    core.session.MonitorCommand();
    tick(30);
    core.session.RecordCommand();
    tick(600);
    core.session.ReviewCommand();
    core.recorder.SetTimeOrigin(0.0f); // no time zero: a save to the cursor starts at frame 0
    const std::uint32_t count = core.store.RecordCount();
    ASSERT_GT(count, 500u);
    // Markers near the start, 200 from the end and 5 from the end of a log of more than 500
    // records.
    for (const std::uint32_t record : {10u, count - 200, count - 5}) {
        core.session.JumpToRecord(record);
        key('M');
    }
    core.charts.ScrollEnd(core.session.mode(), count); // the view: the last 400 frames
    ASSERT_TRUE(core.logCommands.BeginSave());
    std::optional<WriteResult> snapped;
    core.logCommands.SaveSnapshot(
        dir / "snap.dat", [&snapped](const WriteResult& r) { snapped = r; });
    ASSERT_TRUE(snapped && snapped->ok);
    // The snapshot holds the last 400 frames, from count - 400 on, so count - 200 becomes 200 and
    // count - 5 becomes 395; the marker on record 10 lies outside and is left out, not counted as
    // skipped.
    const MarkerFileRead snap = ReadMarkerFile(dir / "snap.dat", 400);
    ASSERT_EQ(snap.markers.size(), 2u);
    EXPECT_EQ(snap.markers[0].record, 200u);
    EXPECT_EQ(snap.markers[1].record, 395u);
    EXPECT_EQ(snap.skipped, 0u);

    core.session.JumpToRecord(count - 100); // the cursor: frames 0 up to it
    ASSERT_TRUE(save(dir / "part.dat", SaveFileType::DatToCursor).ok);
    // Only frames before count - 100 are saved, so the marker at count - 5 falls away and the
    // other two keep their numbers.
    const MarkerFileRead part = ReadMarkerFile(dir / "part.dat", count - 100);
    ASSERT_EQ(part.markers.size(), 2u);
    EXPECT_EQ(part.markers[0].record, 10u);
    EXPECT_EQ(part.markers[1].record, count - 200);
    EXPECT_EQ(part.skipped, 0u);
}

TEST_F(MarkersTest, TheRecordingJournalCarriesThemThroughAKill)
{
    const fs::path journal = dir / "data";
    // The journal goes to its own folder, and its marker file lies beside it under the marker
    // name.
    core.journal.SetFolder(journal);
    recordWithMarkers();
    const std::vector<EventMarker> marked = core.markers.Markers();
    const fs::path sidecar = MarkerFilePath(core.journal.Path());
    ASSERT_EQ(ReadText(sidecar), MarkerFileText(marked));
    // The console was killed here: the next start finds the journal and its markers.
    const auto left = TakeLeftJournal(core.journal.Path(), dir / "recovery");
    ASSERT_TRUE(left.has_value());
    // Taking the journal moves its marker file too: none is left beside the old path, and one
    // stands beside the kept copy.
    EXPECT_FALSE(fs::exists(sidecar));
    ASSERT_TRUE(fs::exists(MarkerFilePath(left->kept)));
    core.markers.Clear();
    load(left->kept);
    EXPECT_EQ(core.markers.Markers(), marked);
    // Saving the left recording writes its markers beside the new log and removes those of the
    // kept copy.
    ASSERT_TRUE(SaveLeftRecording(*left, dir / "saved.dat").ok);
    EXPECT_EQ(ReadText(dir / "saved.markers"), MarkerFileText(marked));
    EXPECT_FALSE(fs::exists(MarkerFilePath(left->kept)));
}

TEST_F(MarkersTest, TheConsoleMarksTriggersTuneEditsAndTheLinkItself)
{
    core.session.MonitorCommand();
    tick(30);
    core.settings.triggers.tpsEnabled = true;
    core.settings.triggers.tps = 0.0f; // every throttle reading triggers, and starts recording
    tick(3);
    ASSERT_EQ(core.session.mode(), OperatingMode::Recording);
    // Turning the trigger off again ends the triggered stretch, which is marked as its end.
    core.settings.triggers.tpsEnabled = false;
    tick(3);
    // MarkEvent reports success for a tune edit carrying its text.
    ASSERT_TRUE(core.session.MarkEvent(MarkerKind::TuneEdit, "VE, 2 rows"));
    tick(5);
    // The loss is marked on the newest record, as checked after review.
    core.session.linkEvent(LinkEvent::Lost);
    core.session.ReviewCommand();
    std::vector<MarkerKind> kinds;
    for (const EventMarker& m : core.markers.Markers())
        kinds.push_back(m.kind);
    EXPECT_EQ(kinds,
        (std::vector<MarkerKind>{MarkerKind::TriggerStart, MarkerKind::TriggerEnd,
            MarkerKind::TuneEdit, MarkerKind::LinkLost}));
    EXPECT_EQ(core.markers.Markers().back().record, core.store.RecordCount() - 1);
    expectOnTheirFrames();
    // The next connection after the loss marks the next log, on its first frame.
    core.session.MonitorCommand();
    tick(30);
    core.session.ReviewCommand();
    ASSERT_EQ(core.markers.Markers().size(), 1u);
    EXPECT_EQ(core.markers.Markers()[0].kind, MarkerKind::LinkBack);
    EXPECT_EQ(core.markers.Markers()[0].record, 0u);
}

TEST(TroubleCodeNumbers, NameTheCodesOfAMask)
{
    EXPECT_EQ(TroubleCodeNumbers(0), "");
    // An empty mask names nothing; two bits give two code numbers separated by a space.
    EXPECT_EQ(TroubleCodeNumbers(1U << 23 | 1U << 0), "55 12");
}

TEST(MarkerFile, HostileLinesAreSkippedAndCounted)
{
    // The comment and the blank line are neither markers nor counted, and the carriage return is
    // trimmed; seven lines are skipped: a record past the end of a five-record log, a bad number,
    // a bad time, a huge time, an unknown kind, too few fields and a negative record.
    const std::string text = "# made by hand\n"
                             "3\t1.500\tuser\tfirst\r\n"
                             "\n"
                             "1\t0.250\tcode-set\t12 45\n"
                             "9\t1.000\tuser\tpast the log's end\n"
                             "x\t1.000\tuser\tnot a number\n"
                             "2\tnan\tuser\tnot a time\n"
                             "2\t1e300\tuser\tno such time\n"
                             "2\t1.0\tvolcano\tno such kind\n"
                             "2\t1.0\n"
                             "-1\t1.0\tuser\tnegative\n"
                             "2\t1.0\tuser\ttab\tin\x01 text\n";
    const MarkerFileRead read = ParseMarkerText(text, 5);
    EXPECT_EQ(read.skipped, 7u);
    ASSERT_EQ(read.markers.size(), 3u);
    // Markers come back sorted by record, whatever the file's order.
    EXPECT_EQ(read.markers[0], (EventMarker{1, 0.25, MarkerKind::CodeSet, "12 45"}));
    // A tab beyond the fourth field and a control character both become spaces in the text.
    EXPECT_EQ(read.markers[1], (EventMarker{2, 1.0, MarkerKind::User, "tab in  text"}));
    EXPECT_EQ(read.markers[2], (EventMarker{3, 1.5, MarkerKind::User, "first"}));
    // The message counts the skipped lines and names the marker file after the log.
    EXPECT_EQ(SkippedMarkersText(read, "run.dat"),
        "7 lines of run.markers were not markers of this log and skipped.");
}

TEST(MarkerFile, WrittenTextReadsBackAndNamesFollowTheLog)
{
    const std::vector<EventMarker> markers{{0, 12.3456, MarkerKind::TriggerStart, ""},
        {7, 13.0, MarkerKind::User, "  a\tb\nc  "}, {7, 13.0, MarkerKind::LinkBack, ""}};
    const std::string text = MarkerFileText(markers);
    // Seconds print with three decimals, 12.3456 as 12.346; text is trimmed and its tab and
    // newline become spaces; an empty text still ends in a tab.
    EXPECT_EQ(text, "0\t12.346\ttrigger-start\t\n7\t13.000\tuser\ta b c\n7\t13.000\tlink-back\t\n");
    EXPECT_EQ(ParseMarkerText(text, 8).markers.size(), 3u);
    // The log's extension becomes .markers, and a name without one gains it.
    EXPECT_EQ(MarkerFilePath("dir/run.dat"), fs::path("dir/run.markers"));
    EXPECT_EQ(MarkerFilePath("QuickSave.007.dat"), fs::path("QuickSave.007.markers"));
    EXPECT_EQ(MarkerFilePath("run"), fs::path("run.markers"));
}

TEST(MarkerFile, ALogNamedLikeAMarkerFileIsNeverTouched)
{
    logtest::TempDir dir;
    const fs::path log = dir / "odd.markers";
    filetest::WriteAll(log, std::vector<std::uint8_t>{1, 2, 3});
    // With the log itself named .markers, its marker file would be the same path; neither an empty
    // nor a full marker list changes its bytes.
    EXPECT_TRUE(KeepMarkerFile(log, {}).ok);
    EXPECT_TRUE(KeepMarkerFile(log, std::vector<EventMarker>{{0, 0.0, MarkerKind::User, "x"}}).ok);
    EXPECT_EQ(ReadAll(log), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Its own fixture name keeps the export test apart from the other marker tests.
class MarkerExportTest : public MarkersTest { };

TEST_F(MarkerExportTest, TheEventColumnOnlyWhenAsked)
{
    recordWithMarkers();
    ASSERT_TRUE(save(dir / "run.dat", SaveFileType::Dat).ok);
    load(dir / "run.dat"); // times from the first frame, as the command line counts them
    ASSERT_TRUE(save(dir / "plain.csv", SaveFileType::Csv).ok);
    // exportEvents adds the Event column to the next Csv save.
    core.logCommands.state().exportEvents = true;
    ASSERT_TRUE(save(dir / "events.csv", SaveFileType::Csv).ok);

    const std::string plain = ReadText(dir / "plain.csv");
    const std::string events = ReadText(dir / "events.csv");
    EXPECT_EQ(plain.substr(0, plain.find('\n') + 1), std::string(ExportHeaderLine(false)));
    EXPECT_EQ(events.substr(0, events.find('\n') + 1),
        "Time , RPM , TPS , MAP , MAF , IAT , AFR , MPH  , SparkAdvance , KnockRetard , O2 Mv , "
        "Pulsewidth , Event \n");
    // Line for line the same twelve columns; the marked records name their markers.
    std::istringstream a(plain);
    std::istringstream b(events);
    std::string lineA;
    std::string lineB;
    std::size_t record = 0;
    std::getline(a, lineA);
    std::getline(b, lineB);
    std::vector<std::string> named;
    while (std::getline(a, lineA) && std::getline(b, lineB)) {
        // Each plain line ends in a space, and the events line repeats it without that space, then
        // " , " and the event cell, which is a single space where no marker stands.
        const std::string values = lineA.substr(0, lineA.size() - 1);
        ASSERT_EQ(lineB.substr(0, values.size() + 3), values + " , ") << record;
        if (const std::string cell = lineB.substr(values.size() + 3); cell != " ")
            named.push_back(std::to_string(record) + ":" + cell);
        ++record;
    }
    const auto& m = core.markers.Markers();
    // A comma in the marker's text becomes a semicolon, since commas separate the columns.
    EXPECT_EQ(named,
        (std::vector<std::string>{std::to_string(m[0].record) + ":Mark ",
            std::to_string(m[1].record) + ":Mark: pulled over; hot "}));

    // The command line: the same two texts (with the console's settings, all defaults).
    filetest::WriteAll(iniPath, std::vector<std::uint8_t>{});
    // Runs the export command of log_tool on run.dat with the settings file and any extra
    // arguments, and returns the CSV it wrote.
    const auto run = [this](std::vector<std::string> extra) {
        const std::string log = (dir / "run.dat").string();
        const std::string csv = (dir / "tool.csv").string();
        const std::string ini = iniPath.string();
        std::vector<std::string_view> args{"export", log, csv, "--settings", ini};
        for (const std::string& e : extra)
            args.push_back(e);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(log_tool::Run(args, out, err), log_tool::kExitOk) << err.str();
        return ReadText(dir / "tool.csv");
    };
    // The tool's output must match the console's text byte for byte, both with and without
    // --events.
    EXPECT_EQ(run({}), plain);
    EXPECT_EQ(run({"--events"}), events);
}

} // namespace
} // namespace th
