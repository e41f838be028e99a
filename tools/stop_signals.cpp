/*
 * Routes SIGTERM and SIGINT to one handler that only sets a sig_atomic_t flag, which asked()
 * polls; the destructor puts the previous handlers back.
 */
#include "stop_signals.h"

#include <csignal>

namespace th::log_tool {

namespace {

volatile std::sig_atomic_t stopSignalCame = 0;

void NoteStopSignal(int)
{
    stopSignalCame = 1;
}

} // namespace

StopSignals::StopSignals()
    : oldTerm_(std::signal(SIGTERM, NoteStopSignal))
    , oldInt_(std::signal(SIGINT, NoteStopSignal))
{
    stopSignalCame = 0;
}

StopSignals::~StopSignals()
{
    std::signal(SIGTERM, oldTerm_);
    std::signal(SIGINT, oldInt_);
}

bool StopSignals::asked()
{
    return stopSignalCame != 0;
}

} // namespace th::log_tool
