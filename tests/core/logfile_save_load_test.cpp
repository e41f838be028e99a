/*
 * Checks the log file layout end to end: a 1024-byte header, then an 8192-byte calibration block
 * only when header byte 64 is exactly 1, then 128-byte records. The header tests pin the byte
 * positions that ComposeHeader writes and LogHeader reads. The save tests pass a Fixture's state
 * and sources to SaveLog and read the file back. The load tests feed raw images built by LogBytes
 * through LoadLog, LoadLogFile or LoadChosenLog into a fresh store. The range, XDL and
 * random-input tests check SaveRange, ConvertXdl and the bounds the loaders keep whatever the
 * input.
 */
#include "file_bytes.h"
#include "logfile_save_fixture.h"

#include "logfile/header_compose.h"
#include "logfile/load_command.h"
#include "logfile/log_loader.h"
#include "logfile/log_writer.h"
#include "logfile/save_commands.h"
#include "logfile/xdl_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;

using filetest::ReadAll;
using filetest::WriteAll;
using logtest::Fixture;
using logtest::Store;
using logtest::TempDir;

// Records whose every byte names its record and position, so a shift or mix-up shows.
std::vector<std::uint8_t> NumberedRecords(std::size_t count)
{
    // count records of 128 bytes each; e.g. byte 130 is record 1, offset 2, so it holds 1 x 7 + 2
    // = 9, and values wrap past 255 (record 40, offset 0: 280 becomes 24).
    std::vector<std::uint8_t> store(count * 128);
    for (std::size_t i = 0; i < store.size(); ++i)
        store[i] = static_cast<std::uint8_t>(i / 128 * 7 + i % 128);
    return store;
}

// Returns a reader that fills every byte of the kCalReadSize span with i x 13 + 1, wrapping past
// 255 (byte 20 holds 5), and reports success; the round-trip test finds this pattern at block
// offset 4130 and zero at 4131.
CalibrationReader PatternReader()
{
    return [](std::span<std::uint8_t, kCalReadSize> out) {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::uint8_t>(i * 13 + 1);
        return true;
    };
}

// Each case composes onto an initial header with reserved byte 500 marked and a fixed analog
// setup: the comment lands in bytes 0-63, byte 64 follows the fourth argument, and bytes 65-86
// hold the analog flag, the serial flag, the serial, zeros to byte 79, the five sensor types, the
// MAF range index and the WOT spark flag.
TEST(LogfileHeader, ComposeRules)
{
    struct Case {
        const char* name;
        std::string comment;
        CommentRule rule;
        std::string expected; // bytes 0-63
    };
    // The initial comment is 19 characters, so 45 NULs make the expected field exactly 64 bytes;
    // KeepWhenEmpty with an empty comment leaves those bytes as LogHeader::Initial set them.
    const std::string initial = std::string(LogHeader::kInitialComment) + std::string(45, '\0');
    // Shorter comments are padded with spaces to 64 ("Run 1" plus 59), longer ones are cut to 64,
    // and SpacesWhenEmpty turns an empty comment into 64 spaces.
    const std::vector<Case> cases{
        {"empty keeps", "", CommentRule::KeepWhenEmpty, initial},
        {"empty spaces", "", CommentRule::SpacesWhenEmpty, std::string(64, ' ')},
        {"short padded", "Run 1", CommentRule::KeepWhenEmpty, "Run 1" + std::string(59, ' ')},
        {"70 cut to 64", std::string(70, 'x'), CommentRule::KeepWhenEmpty, std::string(64, 'x')},
    };
    for (const auto& c : cases) {
        LogHeader header = LogHeader::Initial();
        header.Bytes()[500] = 0x5A; // reserved bytes carry over
        AnalogConfig analog;
        analog.sensorType = {1, 2, 3, 4, 8};
        analog.mafRangeIndex = 3;
        analog.wotSpark = true;
        // Only the two names starting with 'e' pass true, and only they expect byte 64 to be 1;
        // with 0 passed last, bytes 67-68 come out 0 while the serial flag at byte 66 is still 1.
        ComposeHeader(header, c.comment, c.rule, c.name[0] == 'e', analog, 0);
        EXPECT_EQ(header.Comment(), c.expected) << c.name;
        EXPECT_EQ(header.Byte(64), c.name[0] == 'e' ? 1 : 0) << c.name;
        EXPECT_EQ(header.Byte(500), 0x5A);
        const std::vector<std::uint8_t> fields(
            header.Bytes().begin() + 65, header.Bytes().begin() + 87);
        EXPECT_EQ(fields,
            (std::vector<std::uint8_t>{
                1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 8, 3, 1}))
            << "before any connection: serial 0 with the flag set";
    }
}

// A flag counts only when its byte is exactly 1, so 2 in byte 64 and 0xFF in byte 65 both read
// false; the serial in bytes 67-68 is big-endian unsigned, 0x9C x 256 + 0x40 = 40000, where a
// signed 16-bit read would give -25536.
TEST(LogfileHeader, FlagsCountOnlyWhenExactlyOneAndSerialReadsUnsigned)
{
    LogHeader header;
    header.Bytes()[64] = 2;
    header.Bytes()[65] = 0xFF;
    header.Bytes()[66] = 1;
    header.Bytes()[67] = 0x9C; // 40000
    header.Bytes()[68] = 0x40;
    EXPECT_FALSE(header.CalibrationFlag());
    EXPECT_FALSE(header.AnalogFlag());
    EXPECT_TRUE(header.SerialFlag());
    EXPECT_EQ(header.Serial(), 40000);
    // With only the serial flag on, the title names the serial; with only the analog flag on, as
    // set next, it names the analog load and no serial.
    EXPECT_EQ(LoadTitleText(header), "Tallyhawk Console:   Logfile Serial Number: 40000");
    header.Bytes()[65] = 1;
    header.Bytes()[66] = 0;
    EXPECT_EQ(LoadTitleText(header), "Tallyhawk Console    (Analog Configuration loaded from log)");
}

// A fresh state's comment is the 19-character initial text padded with spaces to 75 characters and
// its label is the first 55 of those; CommentFromHeader likewise pads the header's comment to 75
// ("Loaded" plus 69).
TEST(LogfileHeader, InitialStateAndCommentFromHeader)
{
    LogFileState state;
    EXPECT_EQ(state.currentComment, " --==LogComment==--" + std::string(56, ' '));
    EXPECT_EQ(state.CommentLabel(), state.currentComment.substr(0, 55));
    EXPECT_EQ(state.currentLogName, "No LogFile");
    state.header.SetComment("Loaded");
    state.CommentFromHeader();
    EXPECT_EQ(state.currentComment, "Loaded" + std::string(69, ' '));
}

// Saves 1000 numbered records with a calibration reader, checks the layout, loads the file into a
// fresh state and store, then saves that again: identical bytes show the header, block and records
// all survive the round trip.
TEST(LogfileSaveLoad, RoundTripIsByteForByte)
{
    TempDir dir;
    Fixture f;
    const auto records = NumberedRecords(1000);
    std::copy(records.begin(), records.end(), f.store.begin());
    f.frameCount = 1000;
    f.state.currentComment = "A comment";
    const auto path = dir / "run.dat";
    ASSERT_TRUE(
        SaveLog(path, SaveFileType::Dat, {0, 1000}, 0.0f, f.state, f.Sources(PatternReader())).ok);
    // A successful save records the bare file name, not the path, as the current log.
    EXPECT_EQ(f.state.currentLogName, "run.dat");
    const auto file = ReadAll(path);
    // 1024 header + 8192 block (written because a reader was given, hence byte 64 = 1) + 128000
    // record bytes = 137216.
    ASSERT_EQ(file.size(), 1024u + 8192u + 1000u * 128u);
    EXPECT_EQ(file[64], 1);
    EXPECT_EQ(file[1024 + 4130], static_cast<std::uint8_t>(4130 * 13 + 1));
    EXPECT_EQ(file[1024 + 4131], 0);
    // Records start past header and block, at 1024 + 8192 = 9216.
    EXPECT_TRUE(std::equal(records.begin(), records.end(), file.begin() + 9216));

    // Load it into a fresh state, then save again with the comment unchanged: same bytes.
    LogFileState loaded;
    auto store = Store();
    const LoadResult result = LoadLogFile(path, loaded.header, store);
    // An empty status text means the load found nothing to report.
    EXPECT_EQ(result.StatusText(), "");
    EXPECT_EQ(result.recordCount, 1000u);
    EXPECT_TRUE(result.calibrationComplete);
    // Taking the comment from the loaded header is what lets the second save write the same
    // comment bytes.
    loaded.CommentFromHeader();
    Fixture again;
    again.store = store;
    again.frameCount = result.recordCount;
    again.state = loaded;
    ASSERT_TRUE(SaveLog(dir / "again.dat", SaveFileType::Dat, {0, 1000}, 0.0f, again.state,
        again.Sources(PatternReader()))
                    .ok);
    EXPECT_EQ(ReadAll(dir / "again.dat"), file);
}

// Without a calibration reader no block is written and byte 64 is 0; an empty current comment
// keeps the initial comment text, and the fixture's serial, 1234, is written big-endian at bytes
// 67-68 with its flag at 66.
TEST(LogfileSaveLoad, EmptyCommentKeepsBytesAndNoLoggerMeansNoBlock)
{
    TempDir dir;
    Fixture f;
    f.frameCount = 3;
    f.state.currentComment = "";
    ASSERT_TRUE(SaveLog(dir / "a.dat", SaveFileType::Dat, {0, 3}, 0.0f, f.state, f.Sources()).ok);
    const auto file = ReadAll(dir / "a.dat");
    // 1024 + 3 x 128 = 1408: header and records only.
    ASSERT_EQ(file.size(), 1024u + 3u * 128u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 19), " --==LogComment==--");
    EXPECT_EQ(file[64], 0);
    EXPECT_EQ(file[66], 1);
    EXPECT_EQ(file[67] * 256 + file[68], 1234);
}

// Records at 18 frames a second from startMs on the logger's clock.
std::vector<std::uint8_t> TimedRecords(std::size_t count, std::uint32_t startMs)
{
    // Each record's bytes 5-8 hold its time in ms, big-endian (shifts 24, 16, 8, 0); with integer
    // division frame 1 is at startMs + 55 and frame 36 at startMs + 2000, i.e. 2.0 s.
    std::vector<std::uint8_t> store(count * 128, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const auto ms = static_cast<std::uint32_t>(startMs + i * 1000 / 18);
        for (int b = 0; b < 4; ++b)
            store[i * 128 + 5 + static_cast<std::size_t>(b)]
                = static_cast<std::uint8_t>(ms >> (24 - 8 * b));
    }
    return store;
}

// SaveRange picks frames [first, last) from type, time zero in seconds and cursor: Dat ignores the
// cursor, a cursor before the time-zero frame still gives ordered bounds (cursor 20, zero at frame
// 36: {20, 36}), a cursor of 0 runs from the time-zero frame to the end, and a cursor past the
// count is held to it.
TEST(LogfileSaveLoad, CursorRangeRule)
{
    const auto fromZero = TimedRecords(1500, 0);
    const struct {
        SaveFileType type;
        std::size_t count;
        float timeZero;
        std::size_t cursor;
        FrameRange range;
    } cases[] = {
        {SaveFileType::DatToCursor, 1500, 0.0f, 500, {0, 500}},
        {SaveFileType::Dat, 1500, 2.0f, 500, {0, 1500}},
        {SaveFileType::CsvToCursor, 1500, 2.0f, 0, {36, 1500}},
        {SaveFileType::DatToCursor, 1500, 2.0f, 20, {20, 36}},
        {SaveFileType::DatToCursor, 1500, 0.0f, 4000, {0, 1500}},
        // A time zero after every frame never reaches past the store.
        {SaveFileType::DatToCursor, 100, 1000.0f, 0, {100, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveRange(c.type, fromZero, c.count, c.timeZero, c.cursor), c.range)
            << c.timeZero << " " << c.cursor;

    // A recording made 5000 s after the logger started, with time zero at its frame 400:
    // the range starts there, not at 5000 x 18 frames.
    const auto later = TimedRecords(1000, 5'000'000);
    // Frame 400 is stamped 5,000,000 + 22222 ms (400 x 1000 / 18 in integers), so zero is about
    // 5022.222 s; the expected start of 400 shows the time-zero frame is found from the records'
    // own stamps, not as seconds x 18.
    const float zero = static_cast<float>((5'000'000 + 400 * 1000 / 18)) * 0.001f;
    EXPECT_EQ(SaveRange(SaveFileType::DatToCursor, later, 1000, zero, 700), (FrameRange{400, 700}));

    TempDir dir;
    Fixture f;
    const auto records = NumberedRecords(1500);
    std::copy(records.begin(), records.end(), f.store.begin());
    f.frameCount = 1500;
    const auto range = SaveRange(SaveFileType::DatToCursor, records, 1500, 0.0f, 500);
    // The save writes exactly the frames of the range it is given: 1024 + 500 x 128 bytes,
    // starting with record 0.
    ASSERT_TRUE(
        SaveLog(dir / "c.dat", SaveFileType::DatToCursor, range, 0.0f, f.state, f.Sources()).ok);
    const auto file = ReadAll(dir / "c.dat");
    ASSERT_EQ(file.size(), 1024u + 500u * 128u);
    EXPECT_TRUE(std::equal(records.begin(), records.begin() + 500 * 128, file.begin() + 1024));
}

// Builds a raw file image: a zeroed 1024-byte header with byte 64 set to calFlag, calBytes of
// 0xCA, then the first recordBytes bytes of numbered records, so recordBytes need not be a
// multiple of 128.
std::vector<std::uint8_t> LogBytes(
    std::uint8_t calFlag, std::size_t calBytes, std::size_t recordBytes)
{
    std::vector<std::uint8_t> bytes(1024, 0);
    bytes[64] = calFlag;
    bytes.insert(bytes.end(), calBytes, 0xCA);
    // One extra record is generated so a trailing part-record can be cut from it: 5 x 128 + 77 =
    // 717 bytes needs 6 records.
    const auto records = NumberedRecords(recordBytes / 128 + 1);
    bytes.insert(
        bytes.end(), records.begin(), records.begin() + static_cast<std::ptrdiff_t>(recordBytes));
    return bytes;
}

// The cases pin the loader's rules: a block is read only when byte 64 is 1, a trailing part-record
// is dropped with a status, a flag whose block is cut short loads nothing, an empty or 700-byte
// file loads nothing, and more record bytes than the store holds stop at kLogRecordLimit with a
// status.
TEST(LogfileSaveLoad, LoadCasesFromMemory)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t records;
        bool calibration;
        bool statusShown;
    };
    const std::vector<Case> cases{
        {"byte 64 = 2: no block", LogBytes(2, 0, 5 * 128), 5, false, false},
        {"block and records", LogBytes(1, 8192, 5 * 128), 5, true, false},
        {"trailing part-record", LogBytes(0, 0, 5 * 128 + 77), 5, false, true},
        {"flag but cut block", LogBytes(1, 4000, 0), 0, false, true},
        {"zero length", {}, 0, false, true},
        {"short header", std::vector<std::uint8_t>(700, 1), 0, false, true},
        {"over the limit", LogBytes(0, 0, kLogStoreBytes + 128), kLogRecordLimit, false, true},
    };
    for (const auto& c : cases) {
        LogHeader header = LogHeader::Initial();
        auto store = Store();
        MemorySource source(c.bytes);
        const LoadResult result = LoadLog(source, header, store);
        EXPECT_EQ(result.recordCount, c.records) << c.name;
        EXPECT_EQ(result.calibrationComplete, c.calibration) << c.name;
        EXPECT_EQ(result.StatusText().empty(), !c.statusShown)
            << c.name << ": " << result.StatusText();
        if (c.records > 0) {
            // The first loaded record must match the file from just past the header, or past the
            // block when one was read.
            const std::ptrdiff_t start = c.calibration ? 9216 : 1024;
            EXPECT_TRUE(std::equal(store.begin(), store.begin() + 128, c.bytes.begin() + start))
                << c.name;
        }
        // Nothing of the previous header survives past the bytes read.
        const std::size_t kept = std::min<std::size_t>(c.bytes.size(), 1024);
        // The header is expected to be cleared before reading: from the number of bytes read
        // onward every byte is zero, so for the empty file even the initial comment is gone.
        EXPECT_TRUE(std::all_of(header.Bytes().begin() + static_cast<std::ptrdiff_t>(kept),
            header.Bytes().end(), [](std::uint8_t b) { return b == 0; }))
            << c.name;
    }
}

// A file with every header flag set: a dialog load must apply the analog setup, serial and title,
// while a dropped load takes only the calibration.
TEST(LogfileSaveLoad, LoadCommandDialogAndDrop)
{
    TempDir dir;
    auto bytes = LogBytes(1, 8192, 3 * 128);
    bytes[65] = 1;
    bytes[66] = 1;
    bytes[67] = 0x9C;
    bytes[68] = 0x40;
    bytes[80] = 7;
    bytes[85] = 2;
    bytes[86] = 5; // read as on
    // Block offsets 4096-4130 (35 bytes) are marked 0x77 to show where they land: the dialog load
    // puts offset 4096 into paramBlock[0], the dropped load into calBlock[4096].
    std::fill(bytes.begin() + 1024 + 4096, bytes.begin() + 1024 + 4131, 0x77);
    // The mixed-case extension is accepted, and the current log name keeps its case.
    WriteAll(dir / "Mixed.DaT", bytes);

    Settings settings;
    SettingsState settingsState;
    CalibrationState calibration;
    LogFileState state;
    auto store = Store();
    // LoadTargets holds references, so the load writes straight into these locals.
    LoadTargets targets{state, settings, settingsState, calibration, store};
    LoadOutcome outcome
        = LoadChosenLog(dir / "Mixed.DaT", LoadKind::Dialog, targets, dir / "x.dat");
    ASSERT_EQ(outcome.action, LoadOutcome::Action::Loaded);
    EXPECT_EQ(outcome.load.recordCount, 3u);
    EXPECT_EQ(*outcome.titleText,
        "Tallyhawk Console:   Logfile Serial Number: 40000    (Analog Configuration loaded from "
        "log)");
    EXPECT_TRUE(outcome.analogApplied);
    EXPECT_TRUE(settingsState.analogFromLog);
    EXPECT_EQ(settings.analog.sensorType[0], 7);
    EXPECT_EQ(settings.analog.mafRangeIndex, 2);
    EXPECT_TRUE(settings.analog.wotSpark);
    EXPECT_EQ(state.loadedSerial, 40000);
    EXPECT_EQ(state.currentLogName, "Mixed.DaT");
    EXPECT_TRUE(calibration.calLoaded);
    EXPECT_EQ(calibration.paramBlock[0], 0x77);
    EXPECT_EQ(calibration.calBlock[4096], 0); // only the image is taken into the block

    // Dropped: the whole block into CalBlock, ParamBlock and the header fields left alone.
    Settings dropSettings;
    SettingsState dropState;
    CalibrationState dropCal;
    // Filled so the test can see that a dropped load leaves paramBlock untouched.
    dropCal.paramBlock.fill(0x11);
    LogFileState dropLog;
    LoadTargets dropTargets{dropLog, dropSettings, dropState, dropCal, store};
    outcome = LoadChosenLog(dir / "Mixed.DaT", LoadKind::Dropped, dropTargets, dir / "x.dat");
    ASSERT_EQ(outcome.action, LoadOutcome::Action::Loaded);
    EXPECT_FALSE(outcome.titleText.has_value());
    EXPECT_FALSE(dropState.analogFromLog);
    EXPECT_EQ(dropSettings.analog.sensorType[0], 0);
    EXPECT_EQ(dropCal.calBlock[4096], 0x77);
    EXPECT_EQ(dropCal.paramBlock[0], 0x11);
    EXPECT_TRUE(dropCal.calLoaded);

    // A path that does not exist gives Missing rather than a failed load.
    EXPECT_EQ(LoadChosenLog(dir / "none.dat", LoadKind::Dialog, targets, dir / "x.dat").action,
        LoadOutcome::Action::Missing);
}

// FinishLoad must clear busy and rewrite bytes 110-111 of every slot up to kLogRecordLimit, loaded
// or not, as pulse (bytes 50-51) x 4096 / period (bytes 56-57), all big-endian.
TEST(LogfileSaveLoad, FinishLoadRecomputesDutyRatioInEverySlot)
{
    LogFileState state;
    state.busy = true;
    auto store = Store();
    // Offset of the store's last slot, to show the pass reaches the very end.
    const std::size_t last = (kLogRecordLimit - 1) * 128;
    store[last + 50] = 0x01; // pulse 256
    store[last + 51] = 0x00;
    store[last + 56] = 0x04; // period 1024 -> 256 x 4096 / 1024 = 1024
    store[last + 57] = 0x00;
    FinishLoad(state, store);
    EXPECT_EQ(store[last + 110] * 256 + store[last + 111], 1024);
    // A fresh store's slot 0 reads 0xEEEE for both pulse and period, so its ratio is 4096.
    EXPECT_EQ(store[110] * 256 + store[111], 0xEEEE * 4096 / 0xEEEE);
    EXPECT_FALSE(state.busy);
}

// A drop is taken only in Review mode and only when no path has another extension; the last path
// is returned, and the .DAT extension matches in either case.
TEST(LogfileSaveLoad, DroppedFileRules)
{
    const std::vector<std::string> three{"/a/one.dat", "/a/two.dat", "/a/Three.DAT"};
    EXPECT_EQ(DroppedLogFile(three, OperatingMode::Review), "/a/Three.DAT");
    EXPECT_EQ(DroppedLogFile(three, OperatingMode::Monitoring), std::nullopt);
    const std::vector<std::string> other{"/a/one.dat", "/a/log.csv"};
    EXPECT_EQ(DroppedLogFile(other, OperatingMode::Review), std::nullopt);
    // The extension is judged on the last path component, so a folder named runs.dat does not
    // count.
    const std::vector<std::string> folder{"/a/runs.dat/log.bin"};
    EXPECT_EQ(DroppedLogFile(folder, OperatingMode::Review), std::nullopt);
    EXPECT_EQ(DroppedLogFile({}, OperatingMode::Review), std::nullopt);
}

// XDL input as these cases build it: a 97-byte header with the data length L in byte 68, then
// records of 12 bytes followed by L data bytes. Output is a verbatim copy of the 1024-byte header,
// then 128-byte records that start 0x00, 0x05 followed by data.
TEST(LogfileXdl, ConversionCases)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t records;
    };
    // 300 bytes follow the header and first 12 bytes, yet with L = 0 no record is produced.
    std::vector<std::uint8_t> lengthZero(97 + 12 + 300, 9);
    lengthZero[68] = 0;
    std::vector<std::uint8_t> huge(97, 0);
    huge[68] = 255;
    for (int r = 0; r < 2; ++r) {
        huge.insert(huge.end(), 12, 0xFF);
        for (int i = 0; i < 255; ++i)
            huge.push_back(static_cast<std::uint8_t>(i));
    }
    std::vector<std::uint8_t> cut = huge;
    // Cuts 200 of the second record's 255 data bytes, leaving 55; the record still counts.
    cut.resize(cut.size() - 200);
    const std::vector<Case> cases{
        {"L = 0", lengthZero, 0},
        {"L = 255", huge, 2},
        {"cut mid-record", cut, 2},
        {"header only", std::vector<std::uint8_t>(50, 3), 0},
        {"empty", {}, 0},
    };
    const LogHeader header = LogHeader::Initial();
    for (const auto& c : cases) {
        MemorySource source(c.bytes);
        std::vector<std::uint8_t> out;
        const XdlConversion result = ConvertXdl(source, header, out);
        EXPECT_EQ(result.records, c.records) << c.name;
        ASSERT_EQ(out.size(), 1024 + 128 * c.records) << c.name;
        EXPECT_TRUE(std::equal(header.Bytes().begin(), header.Bytes().end(), out.begin()));
        for (std::size_t r = 0; r < c.records; ++r) {
            EXPECT_EQ(out[1024 + r * 128], 0x00);
            EXPECT_EQ(out[1024 + r * 128 + 1], 0x05);
            if (r == 0) { // the first record is whole in every case
                // Data byte 125 lands at record offset 127, the last byte, so each record carries
                // the first 126 data bytes.
                EXPECT_EQ(out[1024 + 2 + 125], 125) << c.name;
            }
        }
    }
    MemorySource cutSource(cut);
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(ConvertXdl(cutSource, header, out).partialRecord);
    // Only 55 data bytes of the second record remain, so its last byte comes out 0.
    EXPECT_EQ(out.back(), 0) << "the cut record's missing bytes are zeros";
}

// A 97-byte input with L = 0 converts to the 1024-byte header alone; the name rule is
// case-sensitive yet accepts ".xdl" followed by more text, and a missing input leaves no output
// file behind.
TEST(LogfileXdl, FileConversionAndLoadNameRule)
{
    TempDir dir;
    std::vector<std::uint8_t> xdl(97, 0);
    WriteAll(dir / "run.xdl", xdl);
    const XdlFileResult result
        = ConvertXdlFile(dir / "run.xdl", dir / "xdlfile.dat", LogHeader::Initial());
    ASSERT_TRUE(result.write.ok);
    EXPECT_EQ(fs::file_size(dir / "xdlfile.dat"), 1024u);
    EXPECT_TRUE(IsXdlName("a.xdl.bak"));
    EXPECT_FALSE(IsXdlName("a.XDL"));
    EXPECT_FALSE(
        ConvertXdlFile(dir / "none.xdl", dir / "other.dat", LogHeader::Initial()).write.ok);
    EXPECT_FALSE(fs::exists(dir / "other.dat"));
}

// 200 rounds of random bytes, up to 11999 each, with byte 64 forced to 1 on even rounds so the
// block path runs too; a 3-record store must cap the count, and the XDL output must stay a header
// plus whole records. The fixed seed makes every run repeat the same rounds.
TEST(LogfileHostile, RandomBytesNeverOverrun)
{
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> bytes(random() % 12000);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        // The size check keeps the write to byte 64 inside the vector.
        if (!bytes.empty() && round % 2 == 0 && bytes.size() > 64)
            bytes[64] = 1;
        std::vector<std::uint8_t> store(3 * 128); // a small store is respected too
        LogHeader header;
        MemorySource source(bytes);
        const LoadResult result = LoadLog(source, header, store);
        EXPECT_LE(result.recordCount, 3u);
        MemorySource xdl(bytes);
        std::vector<std::uint8_t> out;
        (void)ConvertXdl(xdl, header, out);
        EXPECT_EQ((out.size() - 1024) % 128, 0u);
    }
}

// A save into a folder that does not exist must fail with the full path and the system's reason
// text, and leave the current log name as it was.
TEST(LogfileWriteFailure, MissingFolderReportsNameAndReason)
{
    TempDir dir;
    Fixture f;
    f.frameCount = 2;
    const auto path = dir / "no_such_folder" / "a.dat";
    const WriteResult result = SaveLog(path, SaveFileType::Dat, {0, 2}, 0.0f, f.state, f.Sources());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.fileName, path.string());
    EXPECT_EQ(result.reason, "No such file or directory");
    EXPECT_EQ(f.state.currentLogName, "No LogFile") << "a failed save is not a saved log";
}

} // namespace
} // namespace th
