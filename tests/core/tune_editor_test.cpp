/*
 * Exercises TuneEditor through a rig of a loaded CalibrationState, a FakeTuneLink that records
 * every packet, a TuneWrites over both and a shell that counts beeps and messages. Map cells are
 * typed with mapTextChanged and committed by a key, a commit that changes a byte sending one
 * image-write packet at once; block adjusts instead queue one packet per selected row and wait
 * until the queue is drained. Table cells and parameters commit in one call, holding the entry to
 * its limits, and the parameter block keeps what the link's reply says. Writes the link reports
 * unanswered stay counted as unconfirmed in TuneWrites until a later acknowledged write covers
 * them.
 */
#include "tune/tune_editor.h"

#include "fake_port.h"
#include "tune_fakes.h"

#include <gtest/gtest.h>

namespace th {
namespace {

using tunetest::Bytes;

// calibration and link are declared before writes and editor, which take them by reference in
// their initialisers; reordering the members would hand over objects not yet constructed.
struct EditorRig {
    CalibrationState calibration;
    tunetest::FakeTuneLink link;
    linktest::RecordingShell shell;
    TuneWrites writes{link, calibration};
    TuneEditor editor{calibration, writes, shell};

    explicit EditorRig(TunePage page = TunePage::VE)
    {
        calibration.calLoaded = true;
        // selectPage returns false when the page opens and true when it is refused for lack of a
        // calibration, which is why calLoaded is set first.
        EXPECT_FALSE(editor.selectPage(page));
    }
    std::uint8_t& image(int address) { return calibration.calBlock[std::size_t(address)]; }
};

// Expected image write: two fixed bytes, the address high byte first, the data length, then the
// data; address 578 with one byte gives 0x96, 10, 0x02, 0x42, 1, data.
Bytes ImageWrite(int address, Bytes data)
{
    Bytes packet{
        0x96, 10, std::uint8_t(address >> 8), std::uint8_t(address), std::uint8_t(data.size())};
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

TEST(TuneEditorMap, TargetAfrEntryWritesOneByteOnce)
{
    struct Cell {
        int j;
        int i;
    };
    for (const Cell cell : {Cell{0, 0}, Cell{3, 5}, Cell{16, 16}}) {
        SCOPED_TRACE(testing::Message() << "j " << cell.j << " i " << cell.i);
        EditorRig rig(TunePage::TargetAfr);
        // Display row 0 and column 0 hold the axis labels and the row axis runs upward: j = 16, i
        // = 16 is row 1, column 17, at 578 + 272 + 16 = 866.
        const int row = 17 - cell.j;
        const int col = cell.i + 1;
        const int address = 578 + 17 * cell.j + cell.i;
        EXPECT_TRUE(rig.editor.mapTextChanged(row, col, "14.7"));
        // The second Enter finds nothing pending, so only one packet goes out.
        rig.editor.mapKey(MapKey::Enter);
        rig.editor.mapKey(MapKey::Enter);
        // Target AFR stores ten times the value: 14.7 is byte 147.
        EXPECT_EQ(rig.image(address), 147);
        ASSERT_EQ(rig.link.sent.size(), 1u) << "Enter twice sends one write";
        EXPECT_EQ(rig.link.sent[0], ImageWrite(address, {147}));
        EXPECT_EQ(rig.editor.mapText(row, col), "14.7");
        EXPECT_FALSE(rig.editor.editPending());
    }
}

TEST(TuneEditorMap, UpDownCommitAndUnchangedByteSendsNothing)
{
    EditorRig rig(TunePage::VE);
    // VE stores twice the value; address 272 is j = 16, i = 0, shown at row 1, column 1.
    rig.image(17 * 16) = 40; // shown 20.0 at the top-left data cell
    EXPECT_TRUE(rig.editor.mapTextChanged(1, 1, "20"));
    // "20" encodes to 40, the byte already there, so the Down commit writes nothing; "20.5" gives
    // 41, which the Up commit sends.
    rig.editor.mapKey(MapKey::Down);
    EXPECT_TRUE(rig.link.sent.empty()) << "the byte already held 40";
    EXPECT_TRUE(rig.editor.mapTextChanged(1, 1, "20.5"));
    rig.editor.mapKey(MapKey::Up);
    EXPECT_EQ(rig.link.sent, std::vector<Bytes>{ImageWrite(17 * 16, {41})});
}

TEST(TuneEditorMap, EscapeBeepsAndKeepsTheStoredValue)
{
    EditorRig rig(TunePage::Spark);
    // Spark cells start at 289, the bottom-left cell; byte 45 is shown as "30.0".
    rig.image(289) = 45;
    EXPECT_TRUE(rig.editor.mapTextChanged(17, 1, "40"));
    // Escape drops the pending "40" with one beep and restores the stored value's text, so the
    // later Enter has nothing to commit.
    rig.editor.mapKey(MapKey::Escape);
    EXPECT_EQ(rig.shell.beeps, 1);
    EXPECT_EQ(rig.image(289), 45);
    EXPECT_EQ(rig.editor.mapText(17, 1), "30.0");
    EXPECT_FALSE(rig.editor.editPending());
    rig.editor.mapKey(MapKey::Enter);
    EXPECT_TRUE(rig.link.sent.empty());
}

TEST(TuneEditorMap, TextThatIsNoNumberKeepsThePendingEdit)
{
    EditorRig rig(TunePage::VE);
    EXPECT_TRUE(rig.editor.mapTextChanged(17, 1, "12"));
    // "12x" is refused with one message but the pending "12" stays; the empty text adds no second
    // message.
    EXPECT_TRUE(rig.editor.mapTextChanged(17, 1, "12x"));
    ASSERT_EQ(rig.shell.messages.size(), 1u);
    EXPECT_EQ(rig.shell.messages[0].first, "\"12x\" is not a valid number");
    EXPECT_TRUE(rig.editor.mapTextChanged(17, 1, "")) << "an empty text changes nothing";
    rig.editor.mapKey(MapKey::Enter);
    // Row 17, column 1 of the VE map is address 0, and 12 × 2 = 24.
    EXPECT_EQ(rig.image(0), 24);
    EXPECT_EQ(rig.shell.messages.size(), 1u);
}

// Entries are held to the map's limits before encoding: the Target AFR encoding alone would
// turn 26 into byte 260, which is cut to 4.
TEST(TuneEditorMap, EntriesHeldToTheMapLimits)
{
    struct Case {
        TunePage page;
        const char* text;
        int stored;
    };
    const Case cases[] = {
        {TunePage::TargetAfr, "26", 170},
        {TunePage::TargetAfr, "300", 170},
        {TunePage::TargetAfr, "5", 99},
        {TunePage::TargetAfr, "-2", 99},
        {TunePage::TargetAfr, "9.9", 99},
        {TunePage::VE, "200", 254},
        {TunePage::VE, "-4", 0},
        {TunePage::Spark, "70", 106},
        {TunePage::Spark, "10", 0},
        {TunePage::Spark, "30", 45},
    };
    for (const Case& c : cases) {
        EditorRig rig(c.page);
        ASSERT_TRUE(rig.editor.mapTextChanged(9, 9, c.text));
        rig.editor.mapKey(MapKey::Enter);
        // Row 9, column 9 is j = 8, i = 8 from the page map's base. Target AFR holds to 9.9 – 17
        // (bytes 99 – 170), VE to 0 – 127 (byte 254 at the top), Spark to 50 (typed encoding 106)
        // and down to the value stored as 0.
        const int address = rig.editor.selectedMap().base + 17 * 8 + 8;
        EXPECT_EQ(rig.image(address), c.stored) << c.text;
    }
}

TEST(TuneEditorMap, LabelsAndSpark289AtTheBottomLeft)
{
    EditorRig rig(TunePage::Spark);
    // Axis entries are two bytes, high byte first; row labels show the entry over 100 without
    // rounding up: 99 gives "0" and 0x2742 = 10050 gives "100".
    rig.image(1445) = 0; // row axis entry 0: 99
    rig.image(1446) = 99;
    rig.image(1445 + 32) = 0x27; // entry 16: 10050
    rig.image(1445 + 33) = 0x42;
    // Column labels show the entry as it is: 0x1900 = 6400.
    rig.image(1479) = 0x19; // column entry 0: 6400
    rig.image(1480) = 0x00;
    rig.image(289) = 3;
    EXPECT_EQ(rig.editor.mapText(17, 0), "0");
    EXPECT_EQ(rig.editor.mapText(1, 0), "100");
    EXPECT_EQ(rig.editor.mapText(0, 1), "6400");
    // Byte 3 at the Spark map's first cell shows "16.0"; (0, 0) is the empty corner.
    EXPECT_EQ(rig.editor.mapText(17, 1), "16.0");
    EXPECT_EQ(rig.editor.mapText(0, 0), "");
}

TEST(TuneEditorBlock, RaiseQueuesOnePacketPerRowOnce)
{
    EditorRig rig(TunePage::VE);
    // Display rows 2..4 are row-axis entries 15, 14, 13; columns 5..8 are entries 4..7.
    for (int j = 13; j <= 15; ++j)
        for (int i = 4; i <= 7; ++i)
            rig.image(17 * j + i) = std::uint8_t(10 * j + i);
    // The first byte of the top selected row already holds 255, to show a raise does not wrap it.
    rig.image(17 * 15 + 4) = 255;
    const MapSelection selection{2, 5, 4, 8};
    ASSERT_TRUE(rig.editor.blockAdjust(selection, true));
    EXPECT_TRUE(rig.link.queue.pending());
    EXPECT_EQ(rig.link.queue.count(), 3);
    // length() matches one packet: a 5-byte header and four data bytes.
    EXPECT_EQ(rig.link.queue.length(), 5 + 4);
    EXPECT_TRUE(rig.link.sent.empty()) << "block adjusts go through the queue only";

    // While the queued packets wait to be sent a second adjust is refused, and the image keeps the
    // first raise: 144 + 1 = 145.
    EXPECT_FALSE(rig.editor.blockAdjust(selection, true)) << "the queue has not been sent";
    EXPECT_EQ(rig.image(17 * 14 + 4), 145);

    const std::vector<Bytes> expected{
        ImageWrite(17 * 13 + 4, {135, 136, 137, 138}), // newest first: the bottom row
        ImageWrite(17 * 14 + 4, {145, 146, 147, 148}),
        ImageWrite(17 * 15 + 4, {255, 156, 157, 158}), // 255 stays 255
    };
    EXPECT_EQ(rig.link.drainQueue(), expected);
    // drainQueue clears the pending mark, which lets the next adjust run.
    EXPECT_TRUE(rig.editor.blockAdjust(selection, true)) << "sent: the next adjust runs";
}

TEST(TuneEditorBlock, LowerAtZeroStaysZeroAndIsStillSent)
{
    EditorRig rig(TunePage::TargetAfr);
    // Bottom row, columns 1 – 2 of Target AFR are 578 and 579; both hold 0, which a lower leaves
    // at 0 and still queues.
    ASSERT_TRUE(rig.editor.blockAdjust({17, 1, 17, 2}, false));
    EXPECT_EQ(rig.link.drainQueue(), std::vector<Bytes>{ImageWrite(578, {0, 0})});
}

TEST(TuneEditorBlock, RefusedWithoutPortOrWhileAWriteWaits)
{
    struct Case {
        const char* why;
        bool open;
        bool pendingCommand;
        bool queued;
    };
    // Each case breaks one precondition: an open port, no command waiting, no block writes
    // waiting.
    for (const Case c : {Case{"port closed", false, false, false},
             Case{"command pending", true, true, false}, Case{"queue marked", true, false, true}}) {
        EditorRig rig(TunePage::VE);
        rig.link.open = c.open;
        rig.link.pendingCommand = c.pendingCommand;
        if (c.queued)
            rig.link.queue.markPending();
        EXPECT_FALSE(rig.editor.blockAdjust({1, 1, 1, 1}, true)) << c.why;
        EXPECT_EQ(rig.image(17 * 16), 0) << c.why;
        EXPECT_EQ(rig.link.queue.count(), 0) << c.why;
    }
    EditorRig rig(TunePage::VE);
    // A selection whose first row is below its last, or one reaching into the label column, is
    // refused as well.
    EXPECT_FALSE(rig.editor.blockAdjust({3, 1, 2, 1}, true)) << "rows reversed";
    EXPECT_FALSE(rig.editor.blockAdjust({1, 0, 1, 1}, true)) << "label column";
}

TEST(TuneEditorTable, EntryHeldToTheLimitsThenStored)
{
    EditorRig rig(TunePage::Tables);
    // "Boost DC vs RPM", cell 3.
    const auto commit = rig.editor.commitTableCell(1, 3, "130");
    ASSERT_TRUE(commit);
    // 130 is held to the table's 127, which is byte 255 and shown as "100.00".
    EXPECT_EQ(commit->limitedText, "127");
    EXPECT_TRUE(commit->written);
    EXPECT_EQ(commit->shownText, "100.00");
    EXPECT_EQ(rig.image(1668), 255);
    EXPECT_EQ(rig.link.sent, std::vector<Bytes>{ImageWrite(1668, {255})});
    // The one byte it changed, from what it held, within the table's row: a step to undo.
    EXPECT_EQ(commit->edit.changes, (std::vector<CellChange>{{1668, 1666, 0, 255}}));

    // Committing the held value again finds byte 255 already stored: no packet and an empty edit.
    const auto again = rig.editor.commitTableCell(1, 3, "127");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->written);
    EXPECT_TRUE(again->edit.empty()) << "nothing changed, nothing to undo";
    EXPECT_EQ(again->shownText, "100.00") << "the cell ends on the stored value";
    EXPECT_EQ(rig.link.sent.size(), 1u);

    // -80 is held to -50, stored as byte 64 at 1513.
    const auto low = rig.editor.commitTableCell(4, 1, "-80"); // Density vs Air Temp
    ASSERT_TRUE(low);
    EXPECT_EQ(low->limitedText, "-50");
    EXPECT_EQ(rig.image(1513), 64);
    EXPECT_EQ(low->shownText, "-50.00");

    // Text that is no number gives no commit and one message.
    EXPECT_FALSE(rig.editor.commitTableCell(0, 1, "x"));
    EXPECT_EQ(rig.shell.messages.size(), 1u);
}

TEST(TuneEditorParams, EntriesHeldToTheLimits)
{
    struct Case {
        int k;
        double entry;
        int byte;
        const char* shown;
    };
    const Case cases[] = {
        {6, 300, 220, "220"}, // "Fan Temp (Degrees F)"
        {11, 5, 130, "13.0"}, // "Lean Cruise AFR"
        {22, 3000, 120, "3000"}, // "Rev Limit (0=disable)"
        {15, 0, 128, "0.0"}, // "Timing reference adjust"
        {26, 9, 200, "4.00"}, // "Spool mode time limit"
        {0, -20, 115, "-10.2"}, // "Fan idle compensation": trunc(-12.8 + 128)
    };
    for (const Case& c : cases) {
        EditorRig rig(TunePage::Parameters);
        const ParamCommit commit = rig.editor.commitParam(c.k, c.entry);
        EXPECT_EQ(commit.byte, c.byte) << c.k;
        ASSERT_EQ(rig.link.sent.size(), 1u) << c.k;
        const Bytes& packet = rig.link.sent[0];
        // Packet byte 1 is 6 for a parameter write, byte 3 the index and byte 4 the value; the
        // fake echoes byte 4, which becomes the stored value.
        EXPECT_EQ(packet[1], 6);
        EXPECT_EQ(packet[3], c.k);
        EXPECT_EQ(packet[4], c.byte);
        EXPECT_EQ(rig.calibration.paramBlock[std::size_t(c.k)], c.byte) << "the reply is stored";
        EXPECT_EQ(commit.shownText, c.shown) << c.k;
        // Every commit leaves the inputs in replace mode.
        EXPECT_TRUE(rig.editor.replaceMode());
    }
}

TEST(TuneEditorParams, ReplyDecidesWhatTheBlockHolds)
{
    EditorRig rig(TunePage::Parameters);
    rig.calibration.paramBlock[6] = 200;
    // The block already holds 200, so nothing is sent.
    EXPECT_FALSE(rig.editor.commitParam(6, 200).write) << "an unchanged byte is not sent";

    // A set reply replaces the echo: asking for 215 leaves 210 in the block and in the text.
    rig.link.reply = 210; // the logger holds its own value
    EXPECT_EQ(rig.editor.commitParam(6, 215).shownText, "210");
    EXPECT_EQ(rig.calibration.paramBlock[6], 210);

    rig.link.outcome = WriteOutcome::Queued;
    // While queued, the block keeps 0 and the text shows the entry held to one decimal; only
    // writeAnswered with the acknowledged reply 147 stores it.
    const ParamCommit queued = rig.editor.commitParam(11, 14.73);
    EXPECT_EQ(queued.shownText, "14.7") << "the input keeps the limited entry meanwhile";
    EXPECT_EQ(rig.calibration.paramBlock[11], 0);
    rig.writes.writeAnswered(rig.link.writes.back(), WriteOutcome::Acknowledged, 147);
    EXPECT_EQ(rig.calibration.paramBlock[11], 147);
    EXPECT_EQ(rig.editor.paramText(11), "14.7");
}

TEST(TuneEditorParams, ReplaceMode)
{
    EditorRig rig(TunePage::Parameters);
    EXPECT_FALSE(rig.editor.paramKeyTyped());
    (void)rig.editor.commitParam(1, 2);
    // paramKeyTyped returns true once per commit; a click or a table commit turns replace mode
    // off.
    EXPECT_TRUE(rig.editor.paramKeyTyped()) << "the first key after a commit replaces the text";
    EXPECT_FALSE(rig.editor.paramKeyTyped());
    (void)rig.editor.commitParam(1, 2);
    rig.editor.paramClicked();
    EXPECT_FALSE(rig.editor.replaceMode());
    (void)rig.editor.commitParam(1, 2);
    (void)rig.editor.commitTableCell(0, 1, "5");
    EXPECT_FALSE(rig.editor.replaceMode());
}

TEST(TuneEditorWrites, UnansweredWritesAreShownUnconfirmed)
{
    EditorRig rig(TunePage::TargetAfr);
    rig.link.outcome = WriteOutcome::NoReply;
    ASSERT_TRUE(rig.editor.mapTextChanged(17, 1, "14.7"));
    // NoReply keeps the local byte and text but marks address 578 unconfirmed.
    rig.editor.mapKey(MapKey::Enter);
    EXPECT_EQ(rig.image(578), 147) << "the local change is kept";
    EXPECT_EQ(rig.editor.mapText(17, 1), "14.7");
    EXPECT_TRUE(rig.writes.imageByteUnconfirmed(578));

    rig.calibration.paramBlock[6] = 150;
    const ParamCommit commit = rig.editor.commitParam(6, 180);
    EXPECT_EQ(commit.write, WriteOutcome::NoReply);
    EXPECT_EQ(commit.shownText, "180");
    // For a parameter the block keeps the last value the logger gave while the text shows the
    // entry.
    EXPECT_EQ(rig.calibration.paramBlock[6], 150) << "the block keeps what the logger said";
    EXPECT_TRUE(rig.writes.paramUnconfirmed(6));
    // Two unconfirmed, image byte 578 and parameter 6; the status line starts with that count.
    EXPECT_EQ(rig.writes.unconfirmedCount(), 2);
    EXPECT_EQ(rig.writes.unconfirmedLine().rfind("2 changes not confirmed", 0), 0u);

    rig.link.outcome = WriteOutcome::Acknowledged;
    ASSERT_TRUE(rig.editor.mapTextChanged(17, 1, "15"));
    rig.editor.mapKey(MapKey::Enter);
    EXPECT_FALSE(rig.writes.imageByteUnconfirmed(578)) << "a later acknowledged write clears it";

    // A block adjust whose packet the logger does not answer.
    ASSERT_TRUE(rig.editor.blockAdjust({1, 1, 1, 3}, true));
    const auto packets = rig.link.drainQueue();
    ASSERT_EQ(packets.size(), 1u);
    rig.writes.writeAnswered(BlockPacketWrite(packets[0]), WriteOutcome::NoReply, 0);
    const int first = 578 + 17 * 16;
    EXPECT_TRUE(rig.writes.imageByteUnconfirmed(first + 2));
    EXPECT_FALSE(rig.writes.imageByteUnconfirmed(first + 3));
    // Four: the three bytes of the unanswered packet and parameter 6; 578 was cleared by the
    // acknowledged write.
    EXPECT_EQ(rig.writes.unconfirmedCount(), 4);
    EXPECT_TRUE(EditorRig().writes.unconfirmedLine().empty());
}

TEST(TuneEditorPages, SelectionAndVisibility)
{
    CalibrationState calibration;
    tunetest::FakeTuneLink link;
    linktest::RecordingShell shell;
    TuneWrites writes{link, calibration};
    TuneEditor editor{calibration, writes, shell};
    link.open = false;
    // Controls follow the loaded calibration: off until calLoaded, then on with the port still
    // closed.
    EXPECT_FALSE(editor.controlsEnabled());
    // The parameters page opens without a calibration; maps and tables are refused (true) until
    // one is loaded.
    EXPECT_FALSE(editor.selectPage(TunePage::Parameters));
    EXPECT_TRUE(editor.selectPage(TunePage::Spark)) << "no calibration: download first";
    EXPECT_TRUE(editor.selectPage(TunePage::Tables)) << "the tables too";
    calibration.calLoaded = true;
    EXPECT_FALSE(editor.selectPage(TunePage::Tables));
    EXPECT_TRUE(editor.controlsEnabled());
    EXPECT_FALSE(editor.selectPage(TunePage::TargetAfr));

    struct Case {
        TunePage page;
        bool params;
        bool map;
        bool tables;
        int mapNumber;
    };
    for (const Case c :
        {Case{TunePage::Parameters, true, false, false, 0},
            Case{TunePage::VE, false, true, false, 0}, Case{TunePage::Spark, false, true, false, 1},
            Case{TunePage::TargetAfr, false, true, false, 2},
            Case{TunePage::Tables, false, false, true, 0}}) {
        (void)editor.selectPage(c.page);
        const TunePageView view = editor.pageView();
        EXPECT_EQ(view.paramInputsVisible, c.params);
        EXPECT_EQ(view.mapVisible, c.map);
        EXPECT_EQ(view.tableScrollBoxVisible, c.tables);
        // mapNumber 0 is VE, 1 Spark and 2 Target AFR, the same numbers CalGrid::map takes.
        EXPECT_EQ(view.mapNumber, c.mapNumber);
    }
}

} // namespace
} // namespace th
