#include "record/session.h"

#include "codes/trouble_code_view.h"
#include "frame/analog_setup.h"
#include "frame/data_page.h"
#include "frame/display_rules.h"
#include "frame/frame_decoder.h"
#include "frame/number_format.h"
#include "frame/prepare_frame.h"
#include "link/poll_loop.h"
#include "record/session_view.h"
#include "settings/settings_file.h"

namespace th {

Session::Session(const Parts& parts)
    : parts_(parts)
{
    statusText_.reserve(64);
    barometerHint_.reserve(barometerDigits_.size() + 3);
}

void Session::MonitorCommand()
{
    SerialPort& port = link_->port();
    if (!port.isOpen() && link_->OpenLoggerPort() == 0) {
        NoLoggerSignal(parts_.shell);
        return;
    }
    if (mode_ == OperatingMode::Recording) {
        mode_ = OperatingMode::Monitoring;
        status_ = StatusState::Recorded;
        return;
    }
    status_ = StatusState::Monitoring;
    if (link_->atStart() && !port.isOpen()) {
        mode_ = OperatingMode::Idle;
        status_ = StatusState::None;
        ReviewCommand();
        return;
    }
    if (mode_ == OperatingMode::Monitoring)
        return;
    mode_ = OperatingMode::Monitoring;
    link_->emptyRing();
}

void Session::ReviewCommand()
{
    mode_ = OperatingMode::Review;
    link_->ResetForReview();
    if (status_ == StatusState::Recording || status_ == StatusState::Monitoring)
        status_ = StatusState::Recorded;
}

void Session::RecordCommand()
{
    mode_ = OperatingMode::Recording;
    status_ = StatusState::Recording;
    timeOrigin_ = parts_.decoder.Decoded().live.frameTime;
}

void Session::ReadSettings(bool firstCall)
{
    (void)parts_.settingsFile.Read(parts_.settings, firstCall, parts_.settingsState);
    AnalogSetup();
    parts_.view.settingsApplied();
}

void Session::AnalogSetup()
{
    ApplyAnalogSetup(parts_.catalogue, parts_.settings);
}

void Session::autoRecordHoldStep()
{
    if (autoRecordHold_ > 0)
        --autoRecordHold_;
}

void Session::messageWindowStep()
{
    const bool visible = messageWindow_.Step();
    parts_.view.showMessageWindow(messageWindow_.text(), visible);
}

bool Session::triggerTest()
{
    return false;
}

void Session::postTriggerSecond(bool /*triggered*/)
{
}

void Session::postTriggerLabel()
{
}

void Session::autoRecordStart(bool /*triggered*/)
{
}

void Session::chartPacing()
{
}

void Session::pendingReplyDelivered(std::span<const std::uint8_t> /*reply*/)
{
}

void Session::thirdTickDuties()
{
    BuildTroubleCodeView(parts_.decoder.Decoded().dtcMask, link_->state().titleText, codes_);
    parts_.shell.setWindowTitle(codes_.title);
    parts_.view.showTroubleCodes(codes_);
    const std::size_t n = FormatFixed(parts_.settings.barometer, 1, barometerDigits_);
    barometerHint_.assign(barometerDigits_.data(), n);
    barometerHint_ += "KPA";
    parts_.view.showBarometerHint(barometerHint_);
}

void Session::statusTexts()
{
    switch (status_) {
    case StatusState::Monitoring:
        statusText_ = "    Monitoring    ";
        break;
    case StatusState::Recording:
        statusText_ = "Recording:   ";
        statusText_ += std::to_string(recordCount_);
        statusText_ += " Frames";
        break;
    case StatusState::Recorded:
        statusText_ = "Recorded:    ";
        statusText_ += std::to_string(recordCount_);
        statusText_ += " Frames";
        break;
    case StatusState::File:
        statusText_ = " File:    ";
        break;
    case StatusState::None:
        statusText_ = "No Log File Loaded";
        break;
    }
    parts_.shell.setStatusText(StatusPanel::LogState, statusText_);
}

void Session::buttonStates()
{
    parts_.view.showModeButtons(mode_);
}

void Session::enablePortBox(bool enabled)
{
    parts_.view.enablePortBox(enabled);
}

void Session::rereadSettings()
{
    ReadSettings(false);
}

void Session::calibrationAdopted()
{
    parts_.view.calibrationChanged();
}

void Session::handOffFrame(std::uint8_t* frame, int n)
{
    PrepareFrame(frame, n, parts_.settings.analog.mafRangeIndex);
    parts_.decoder.DecodeFrame(frame, mode_, timeOrigin_);
    parts_.dataPage.Update(
        parts_.decoder.Decoded(), parts_.catalogue, RulesFromSettings(parts_.settings));
    parts_.view.showFrame();
}

void Session::gaugeUpdateWithoutFrame()
{
    parts_.view.showGaugesAgain();
}

} // namespace th
