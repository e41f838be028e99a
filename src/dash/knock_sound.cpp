/*
 * Turns the countdown into start and stop calls: after Raise, three steps play and the fourth
 * stops.
 */
#include "dash/knock_sound.h"

namespace th {

void KnockSound::Step(WarningSound& sound)
{
    if (counter_ > 0) {
        if (!playing_)
            sound.startKnockLoop();
        playing_ = true;
        --counter_;
        return;
    }
    if (playing_)
        sound.stopKnockLoop();
    playing_ = false;
}

} // namespace th
