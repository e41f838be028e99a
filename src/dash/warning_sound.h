#pragma once

namespace th {

// The two short sounds the window carries: the looped knock warning and the "ding" of a
// successful quick save. The Qt layer plays them asynchronously; tests record the calls.
class WarningSound {
public:
    virtual ~WarningSound() = default;
    virtual void startKnockLoop() = 0;
    virtual void stopKnockLoop() = 0;
    virtual void playQuickSave() = 0;
};

} // namespace th
