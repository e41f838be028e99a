#pragma once

#include "base/shell.h"
#include "tune/change_verifier.h"
#include "tune/connect_check.h"
#include "tune/grid_marks.h"
#include "tune/grid_writes.h"
#include "tune/kept_calibration.h"
#include "tune/link_tune_link.h"
#include "tune/tune_editor.h"
#include "tune/tune_writes.h"

namespace th {

// The tune editor on the console's link and calibration: one instance for the run.
struct TuneParts {
    TuneParts(Link& link, CalibrationState& cal, Shell& shell)
        : calibration(cal)
        , tuneLink(link)
        , writes(tuneLink, cal)
        , editor(cal, writes, shell)
        , gridWrites(cal, writes)
        , verifier(writes.ledger(), tuneLink)
        , connectCheck(cal, writes, gridWrites, kept)
    {
        gridWrites.setSpareTurn([this] { return verifier.useTurn(); });
    }
    TuneParts(const TuneParts&) = delete;
    TuneParts& operator=(const TuneParts&) = delete;

    CalibrationState& calibration;
    LinkTuneLink tuneLink;
    TuneWrites writes;
    TuneEditor editor;
    // Selection operations on the maps: their writes, and the cells' marks.
    GridWrites gridWrites;
    GridMarks marks;
    // Reads the acknowledged changes back in the row writes' spare turns.
    ChangeVerifier verifier;
    // The calibration last held, and a connect's difference from it.
    KeptCalibration kept;
    ConnectCheck connectCheck;
};

} // namespace th
