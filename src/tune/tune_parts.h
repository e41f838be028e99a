#pragma once

#include "base/shell.h"
#include "tune/link_tune_link.h"
#include "tune/tune_editor.h"
#include "tune/tune_writes.h"

namespace th {

// The tune editor on the console's link and calibration: one instance for the run.
struct TuneParts {
    TuneParts(Link& link, CalibrationState& calibration, Shell& shell)
        : tuneLink(link)
        , writes(tuneLink, calibration)
        , editor(calibration, writes, shell)
    {
    }
    TuneParts(const TuneParts&) = delete;
    TuneParts& operator=(const TuneParts&) = delete;

    LinkTuneLink tuneLink;
    TuneWrites writes;
    TuneEditor editor;
};

} // namespace th
