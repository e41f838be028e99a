#pragma once

#include "base/calibration_state.h"
#include "base/shell.h"
#include "tune/cal_info.h"
#include "tune/cal_layout.h"
#include "tune/grid_edit.h"
#include "tune/tune_writes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace th {

enum class TunePage { Parameters, VE, Spark, TargetAfr, Tables };

// What the page selection shows.
struct TunePageView {
    bool paramInputsVisible = true;
    bool mapVisible = false;
    bool tableScrollBoxVisible = false;
    int mapNumber = 0; // 0 VE, 1 Spark Advance, 2 Target AFR
};

// Keys of the map editor that end an edit.
enum class MapKey { Enter, Up, Down, Escape };

// A rectangular selection of map data cells in display coordinates (rows 1..17 from the top,
// columns 1..17).
struct MapSelection {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
};

struct TableCommit {
    std::string limitedText; // the entry held to the table's limits, in general format
    std::string shownText; // the stored byte's value with two decimals
    bool written = false; // the byte changed and was sent
    GridEdit edit; // the byte it changed (empty when none), so it can be undone
};

struct ParamCommit {
    double limited = 0.0;
    std::uint8_t byte = 0;
    std::string shownText; // what the input shows now
    std::optional<WriteOutcome> write; // none when ParamBlock already held the byte
};

// The tune window's rules without the window: it edits the calibration it is given and hands
// every write to the link through TuneWrites.
class TuneEditor {
public:
    TuneEditor(CalibrationState& calibration, TuneWrites& writes, Shell& shell);

    // Page selection. True when the page needs the calibration downloaded first (a map or the
    // tables page while none is loaded); the caller runs the download, then shows the page.
    [[nodiscard]] bool selectPage(TunePage page);
    [[nodiscard]] TunePage page() const { return page_; }
    [[nodiscard]] TunePageView pageView() const;
    [[nodiscard]] const CalMapInfo& selectedMap() const;
    // Every control is enabled when the port is open or a calibration is held.
    [[nodiscard]] bool controlsEnabled() const;

    // Map editor, display coordinates: row 0 holds the column labels, column 0 the row labels.
    [[nodiscard]] std::string mapText(int displayRow, int displayCol) const;
    // A cell's text changed. Empty text is ignored; text that is not a number is refused with
    // a message and leaves any pending edit as it was. Returns whether an edit is now pending.
    bool mapTextChanged(int displayRow, int displayCol, const std::string& text);
    void mapKey(MapKey key);
    // Ctrl+Up (raise) or Ctrl+Down on the selection; true when done (the key is swallowed).
    [[nodiscard]] bool blockAdjust(const MapSelection& selection, bool raise);
    [[nodiscard]] bool editPending() const { return pending_.has_value(); }
    // What the last map key or block adjust stored (empty when it stored nothing), so it can
    // be undone.
    [[nodiscard]] const GridEdit& lastMapEdit() const { return lastMapEdit_; }

    // One-row tables (col 1..17), on Enter, Esc or leaving the grid. Nothing when the text is
    // not a number (refused with a message).
    [[nodiscard]] std::string tableText(int table, int col) const;
    [[nodiscard]] std::optional<TableCommit> commitTableCell(
        int table, int col, const std::string& text);
    void tableClicked() { replaceMode_ = false; }

    // Parameter inputs.
    [[nodiscard]] std::string paramText(int k) const;
    [[nodiscard]] std::optional<int> paramDecimals(int k) const;
    [[nodiscard]] ParamCommit commitParam(int k, double value);
    void paramClicked() { replaceMode_ = false; }
    // The first typed key: true when it replaces the whole text (replace mode, then cleared).
    [[nodiscard]] bool paramKeyTyped();
    [[nodiscard]] bool replaceMode() const { return replaceMode_; }

private:
    struct PendingEdit {
        int address = 0;
        std::uint8_t byte = 0;
    };

    [[nodiscard]] std::uint8_t& imageByte(int address);
    void refuseNumber(const std::string& text);
    void queueRow(const CalMapInfo& map, int j, const MapSelection& selection, bool raise);
    void noteChange(const CalMapInfo& map, int address, std::uint8_t before);
    void settleLastEdit();

    CalibrationState& calibration_;
    TuneWrites& writes_;
    Shell& shell_;
    TunePage page_ = TunePage::Parameters;
    std::optional<PendingEdit> pending_;
    GridEdit lastMapEdit_;
    bool replaceMode_ = false;
};

// The message for a cell text that cannot be read as a number.
[[nodiscard]] std::string NotANumberText(const std::string& text);

} // namespace th
