#pragma once

#include "dash/warning_sound.h"

#include <string>
#include <vector>

namespace th::dashtest {

// Records what the dashboard asked the speakers to do.
class RecordingSound final : public WarningSound {
public:
    void startKnockLoop() override { calls.push_back("start"); }
    void stopKnockLoop() override { calls.push_back("stop"); }
    void playQuickSave() override { calls.push_back("ding"); }

    std::vector<std::string> calls;
};

} // namespace th::dashtest
