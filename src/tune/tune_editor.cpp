/*
 * Edits the calibration image and parameter block for the tune pages and sends each change through
 * TuneWrites. A map cell's entry is held in pending_ and stored only when a key commits it. A
 * block raise or lower changes a whole selection and queues one block write per row. Table cells
 * and parameters are committed at once. Map changes are recorded in lastMapEdit_ as before and
 * after bytes, keeping only the bytes that really changed.
 */
#include "tune/tune_editor.h"

#include "link/protocol.h"
#include "tune/cal_shown.h"
#include "tune/cal_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace th {
namespace {

bool IsMapPage(TunePage page)
{
    return page == TunePage::VE || page == TunePage::Spark || page == TunePage::TargetAfr;
}

double Limited(double value, double lower, double upper)
{
    // NaN, which clamp cannot order, is taken as the lower limit; otherwise a value of 300 against
    // limits of 0 to 255 gives 255.
    if (std::isnan(value))
        return lower;
    return std::clamp(value, lower, upper);
}

bool InMap(const CalMapInfo& map, int displayRow, int col)
{
    // Display rows and columns count from 1, because row 0 and column 0 hold the axis labels.
    return displayRow >= 1 && displayRow <= map.rows && col >= 1 && col <= map.cols;
}

} // namespace

std::string NotANumberText(const std::string& text)
{
    return "\"" + text + "\" is not a valid number";
}

TuneEditor::TuneEditor(CalibrationState& calibration, TuneWrites& writes, Shell& shell)
    : calibration_(calibration)
    , writes_(writes)
    , shell_(shell)
{
}

bool TuneEditor::selectPage(TunePage page)
{
    // The return is true when the page needs the image read first, which is any page but
    // Parameters while no calibration is held.
    page_ = page;
    // The tables edit the same image as the maps: with none held, it is read first too.
    return page != TunePage::Parameters && !calibration_.calLoaded;
}

TunePageView TuneEditor::pageView() const
{
    TunePageView view;
    view.paramInputsVisible = page_ == TunePage::Parameters;
    view.mapVisible = IsMapPage(page_);
    view.tableScrollBoxVisible = page_ == TunePage::Tables;
    // Pages that are not maps also give 0, so selectedMap then answers with the first map.
    view.mapNumber = page_ == TunePage::TargetAfr ? 2 : (page_ == TunePage::Spark ? 1 : 0);
    return view;
}

const CalMapInfo& TuneEditor::selectedMap() const
{
    return kCalMaps[static_cast<std::size_t>(pageView().mapNumber)];
}

bool TuneEditor::controlsEnabled() const
{
    return writes_.link().portOpen() || calibration_.calLoaded;
}

std::uint8_t& TuneEditor::imageByte(int address)
{
    return calibration_.calBlock[static_cast<std::size_t>(address)];
}

void TuneEditor::refuseNumber(const std::string& text)
{
    shell_.messageBox(NotANumberText(text), "Error");
}

std::string TuneEditor::mapText(int displayRow, int displayCol) const
{
    const CalMapInfo& map = selectedMap();
    const CalImage image(calibration_.calBlock.data(), kCalImageSize);
    // Row 0 holds the column labels and column 0 the row labels, each counted from 1; the corner
    // at (0, 0) is empty.
    if (displayRow == 0 && displayCol >= 1 && displayCol <= map.cols)
        return MapColumnLabel(image, displayCol - 1);
    if (displayCol == 0 && displayRow >= 1 && displayRow <= map.rows)
        return MapRowLabel(image, MapEntryOfDisplayRow(map, displayRow));
    if (!InMap(map, displayRow, displayCol))
        return {};
    const int address = MapDisplayCellAddress(map, displayRow, displayCol);
    return MapCellText(calibration_.calBlock[static_cast<std::size_t>(address)], map);
}

bool TuneEditor::mapTextChanged(int displayRow, int displayCol, const std::string& text)
{
    const CalMapInfo& map = selectedMap();
    // Empty text, or a cell outside the map, keeps whatever edit is already pending.
    if (text.empty() || !InMap(map, displayRow, displayCol))
        return editPending();
    const auto value = ParseCellNumber(text);
    if (!value) {
        refuseNumber(text);
        return editPending();
    }
    // The edit is only held here; nothing is stored or sent until mapKey.
    pending_ = PendingEdit{MapDisplayCellAddress(map, displayRow, displayCol),
        EncodeCalValue(Limited(*value, map.lower, map.upper), map.code)};
    return true;
}

void TuneEditor::mapKey(MapKey key)
{
    // Cleared on every key, so lastMapEdit_ only ever describes the latest commit.
    lastMapEdit_ = {};
    if (key == MapKey::Escape) {
        shell_.beep();
        pending_.reset();
        return;
    }
    // An entry equal to the stored byte sends nothing.
    if (pending_ && imageByte(pending_->address) != pending_->byte) {
        // Noted before storing, so the change keeps its old byte.
        noteChange(selectedMap(), pending_->address, imageByte(pending_->address));
        imageByte(pending_->address) = pending_->byte;
        (void)writes_.writeImageByte(pending_->address, pending_->byte);
    }
    pending_.reset();
    settleLastEdit();
}

bool TuneEditor::blockAdjust(const MapSelection& selection, bool raise)
{
    lastMapEdit_ = {};
    TuneLink& link = writes_.link();
    const CalMapInfo& map = selectedMap();
    // A block adjustment needs a port free of any pending command or queued rows, so that its rows
    // go out together.
    if (!link.portOpen() || link.commandPending() || link.blockWritesWaiting())
        return false;
    // Both corners must lie in the map and be in order, so a selection from (2, 2) to (1, 3) is
    // refused.
    if (!InMap(map, selection.top, selection.left) || !InMap(map, selection.bottom, selection.right)
        || selection.top > selection.bottom || selection.left > selection.right)
        return false;
    for (int row = selection.top; row <= selection.bottom; ++row)
        queueRow(map, MapEntryOfDisplayRow(map, row), selection, raise);
    // The edit is settled before the rows are released, and then all the rows go out together as
    // one block operation.
    settleLastEdit();
    link.sendBlockWrites();
    return true;
}

void TuneEditor::queueRow(const CalMapInfo& map, int j, const MapSelection& selection, bool raise)
{
    std::array<std::uint8_t, kMapSize> data{};
    int count = 0;
    for (int col = selection.left; col <= selection.right; ++col) {
        std::uint8_t& cell = imageByte(MapCellAddress(map, j, col - 1));
        noteChange(map, MapCellAddress(map, j, col - 1), cell);
        // Steps saturate: raising 254 and 255 gives 255 and 255, and the second cell then drops
        // out of lastMapEdit_.
        if (raise && cell < 255)
            ++cell;
        else if (!raise && cell > 0)
            --cell;
        data[static_cast<std::size_t>(count++)] = cell;
    }
    CommandBuffer buffer;
    // The packet starts at the selection's first column in map row j and covers count consecutive
    // bytes.
    const int first = MapCellAddress(map, j, selection.left - 1);
    const int n = BuildWritePacket(
        buffer.bytes, kImageWrite, static_cast<std::uint16_t>(first), data.data(), count);
    const std::span<const std::uint8_t> packet(buffer.bytes.data(), static_cast<std::size_t>(n));
    writes_.ledger().sent(BlockPacketWrite(packet), packet.subspan(5));
    // A row of at most 17 bytes always fits a slot, and every row of a rectangle is as long; a
    // refusal still comes back as unconfirmed through the writes.
    (void)writes_.link().queueBlockWrite(
        std::span(buffer.bytes).first(static_cast<std::size_t>(n)));
}

// The byte's old value; its new one is read once stored (a byte held at 0 or 255 drops out).
void TuneEditor::noteChange(const CalMapInfo& map, int address, std::uint8_t before)
{
    // Finds the row's first address: with base 100 and 16 columns, address 137 gives 137 - 5 =
    // 132.
    const int rowStart = address - (address - map.base) % map.cols;
    lastMapEdit_.changes.push_back({address, rowStart, before, before});
}

void TuneEditor::settleLastEdit()
{
    // Read back after storing, so each change holds the byte the image ends with.
    for (CellChange& change : lastMapEdit_.changes)
        change.after = imageByte(change.address);
    std::erase_if(lastMapEdit_.changes,
        [](const CellChange& change) { return change.after == change.before; });
}

std::string TuneEditor::tableText(int table, int col) const
{
    // Columns count from 1, and a cell out of range shows as empty.
    if (table < 0 || table >= kTableCount || col < 1 || col > kTableCells)
        return {};
    const CalTableInfo& info = CalTables()[static_cast<std::size_t>(table)];
    const auto byte = calibration_.calBlock[static_cast<std::size_t>(info.address + col - 1)];
    return TableCellText(byte, info);
}

std::optional<TableCommit> TuneEditor::commitTableCell(int table, int col, const std::string& text)
{
    // Cells out of range are refused without a message, unlike unreadable text.
    if (table < 0 || table >= kTableCount || col < 1 || col > kTableCells)
        return std::nullopt;
    const auto value = ParseCellNumber(text);
    if (!value) {
        refuseNumber(text);
        return std::nullopt;
    }
    // A readable table entry ends any replace mode left by a parameter commit.
    replaceMode_ = false;
    const CalTableInfo& info = CalTables()[static_cast<std::size_t>(table)];
    const double limited = Limited(*value, info.lower, info.upper);
    TableCommit commit;
    commit.limitedText = GeneralText(limited);
    const int address = info.address + col - 1;
    const std::uint8_t byte = EncodeCalValue(limited, info.code);
    if (imageByte(address) != byte) {
        // The table's own address serves as its row start, so a whole table counts as one row.
        commit.edit.changes.push_back({address, info.address, imageByte(address), byte});
        imageByte(address) = byte;
        (void)writes_.writeImageByte(address, byte);
        commit.written = true;
    }
    // The cell ends on the stored value even when the byte did not change, so a limited entry
    // never stays on screen in place of what the calibration holds.
    commit.shownText = tableText(table, col);
    return commit;
}

std::optional<int> TuneEditor::paramDecimals(int k) const
{
    if (k < 0 || k >= kParamCount)
        return std::nullopt;
    const CalParamInfo& param = CalParams()[static_cast<std::size_t>(k)];
    return ParamDisplayDecimals(param.code, param.decimals);
}

std::string TuneEditor::paramText(int k) const
{
    if (k < 0 || k >= kParamCount)
        return {};
    const CalParamInfo& param = CalParams()[static_cast<std::size_t>(k)];
    const auto byte = calibration_.paramBlock[static_cast<std::size_t>(k)];
    return ParamValueText(byte, param);
}

ParamCommit TuneEditor::commitParam(int k, double value)
{
    // Set before the range check, so even a refused index puts the next key in replace mode.
    replaceMode_ = true;
    ParamCommit commit;
    if (k < 0 || k >= kParamCount)
        return commit;
    const CalParamInfo& param = CalParams()[static_cast<std::size_t>(k)];
    commit.limited = Limited(value, param.lower, param.upper);
    commit.byte = EncodeCalValue(commit.limited, param.code);
    // An unchanged byte sends nothing, and the stored value is shown.
    if (calibration_.paramBlock[static_cast<std::size_t>(k)] != commit.byte) {
        commit.write = writes_.writeParam(k, commit.byte);
        if (commit.write != WriteOutcome::Acknowledged) {
            // The logger has not said what it holds: the input keeps the entry as limited.
            commit.shownText = PrecisionText(commit.limited, paramDecimals(k));
            return commit;
        }
    }
    commit.shownText = paramText(k);
    return commit;
}

bool TuneEditor::paramKeyTyped()
{
    // True only for the first key after a parameter commit, with no readable table entry in
    // between.
    const bool replace = replaceMode_;
    replaceMode_ = false;
    return replace;
}

} // namespace th
