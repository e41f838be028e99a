/*
 * Builds the recording-trigger group box: three check boxes, numeric inputs for the TPS level, the
 * knock level and the minimum record time, and a hidden label for the post-trigger seconds. User
 * clicks and edits all go through report, which emits all six values at once. showSettings loads
 * stored values without emitting. The two caption setters may be called on every tick and only
 * touch the widgets when their text changes.
 */
#include "ui/settings/trigger_group.h"

#include "record/recording_triggers.h"
#include "settings/settings.h"
#include "ui/app/qt_text.h"
#include "widgets/numeric_input.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace th {

TriggerGroup::TriggerGroup(QWidget* parent)
    : QGroupBox(ToQString(kTriggerCaption), parent)
{
    setObjectName(QStringLiteral("GroupBox8"));
    shownCaption_ = kTriggerCaption;
    cbTriggerTPS_ = new QCheckBox(QStringLiteral("TPS Volts"), this);
    cbTriggerTPS_->setObjectName(QStringLiteral("cbTriggerTPS"));
    // TPS volts run from 0 to 5 with two decimals, knock retard from 0 to 50 with one, and the
    // minimum record time from 1 to 1000 whole seconds.
    numTPSTriggerValue_ = makeInput("numTPSTriggerValue", 0.0, 5.0, 2);
    cbKnockTriggerLevel_ = new QCheckBox(QStringLiteral("Knock Retard"), this);
    cbKnockTriggerLevel_->setObjectName(QStringLiteral("cbKnockTriggerLevel"));
    numKNRTriggerValue_ = makeInput("numKNRTriggerValue", 0.0, 50.0, 1);
    cbNewDTCTrig_ = new QCheckBox(QStringLiteral("Trouble Code"), this);
    cbNewDTCTrig_->setObjectName(QStringLiteral("cbNewDTCTrig"));
    numRecordTime_ = makeInput("numRecordTime", 1.0, 1000.0, 0);
    // Each level is named after the check box beside it, which keeps the name itself.
    numTPSTriggerValue_->setAccessibleName(QStringLiteral("TPS Volts trigger"));
    numKNRTriggerValue_->setAccessibleName(QStringLiteral("Knock Retard trigger"));
    // The post-trigger seconds label is hidden from the start; setPostTriggerSeconds still updates
    // its text.
    Label8_ = new QLabel(this);
    Label8_->setObjectName(QStringLiteral("Label8"));
    Label8_->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(cbTriggerTPS_, 0, 0);
    grid->addWidget(numTPSTriggerValue_, 0, 1);
    grid->addWidget(cbKnockTriggerLevel_, 1, 0);
    grid->addWidget(numKNRTriggerValue_, 1, 1);
    grid->addWidget(cbNewDTCTrig_, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Min Record Sec."), this), 3, 0);
    grid->addWidget(numRecordTime_, 3, 1);
    // Clicked, unlike toggled, fires only on user interaction, so the setChecked calls in
    // showSettings do not report.
    for (QCheckBox* box : {cbTriggerTPS_, cbKnockTriggerLevel_, cbNewDTCTrig_})
        connect(box, &QCheckBox::clicked, this, &TriggerGroup::report);
}

TriggerGroup::~TriggerGroup() = default;

NumericInput* TriggerGroup::makeInput(const char* name, double min, double max, int decimals)
{
    auto* input = new NumericInput(this);
    input->setObjectName(QString::fromLatin1(name));
    input->setRange(min, max);
    input->setDecimals(decimals);
    input->setMaximumWidth(80);
    connect(input, &NumericInput::valueEdited, this, &TriggerGroup::report);
    return input;
}

void TriggerGroup::report()
{
    // Sends the state of all six controls, so a receiver can store them whole without knowing
    // which one changed.
    emit triggersChanged(cbTriggerTPS_->isChecked(), numTPSTriggerValue_->value(),
        cbKnockTriggerLevel_->isChecked(), numKNRTriggerValue_->value(), cbNewDTCTrig_->isChecked(),
        numRecordTime_->value());
}

void TriggerGroup::showSettings(const TriggerSettings& triggers)
{
    // Only the inputs are blocked, because setChecked never emits clicked. The blockers release
    // when the function returns.
    const QSignalBlocker quietTps(numTPSTriggerValue_);
    const QSignalBlocker quietKnock(numKNRTriggerValue_);
    const QSignalBlocker quietTime(numRecordTime_);
    cbTriggerTPS_->setChecked(triggers.tpsEnabled);
    numTPSTriggerValue_->setValue(triggers.tps);
    cbKnockTriggerLevel_->setChecked(triggers.knrEnabled);
    numKNRTriggerValue_->setValue(triggers.knr);
    cbNewDTCTrig_->setChecked(triggers.newDtcEnabled);
    numRecordTime_->setValue(triggers.minRecordingSec);
}

void TriggerGroup::setTriggerCaption(std::string_view caption)
{
    // Set every tick: the caption is one of two fixed texts, so compare before relaying out.
    if (caption == shownCaption_)
        return;
    shownCaption_ = caption;
    setTitle(ToQString(caption));
}

void TriggerGroup::setPostTriggerSeconds(std::string_view seconds)
{
    // The text is copied into shownSeconds_, so a repeat of the same value skips setText.
    if (seconds == shownSeconds_)
        return;
    shownSeconds_ = seconds;
    Label8_->setText(ToQString(seconds));
}

} // namespace th
