/*
 * Lays out the settings page as three bands of groups: analog inputs beside communication, airflow
 * range beside triggers, and log files beside the logger's logs with the options button. The page
 * does not apply anything itself; user actions leave as signals for a controller, and showSettings
 * pushes stored settings back into the controls. Controls the user changes through clicked or
 * activated signals need no blocking when shown, while the spin boxes, which report through
 * valueChanged, are blocked in showSettings so that showing settings is not taken for an edit.
 */
#include "ui/settings/config_page.h"

#include "frame/sensor_lists.h"
#include "link/port_discovery.h"
#include "settings/settings.h"
#include "ui/app/qt_text.h"
#include "ui/logfile/log_file_group.h"
#include "ui/logfile/log_memory_group.h"
#include "ui/settings/trigger_group.h"
#include "widgets/numeric_label.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace th {

namespace {

QSpinBox* makeSpinBox(const char* name, int min, int max, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    return box;
}

void fillList(QComboBox* list, const std::vector<std::string>& items)
{
    // The blocker keeps the clear and refill from emitting the list's change signals, and it lasts
    // until the function returns, after the last item is added.
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& item : items)
        list->addItem(QString::fromStdString(item));
}

constexpr int kBandSpacing = 3;

// Two groups side by side; the first takes what width is left.
QHBoxLayout* Band(QWidget* first, QWidget* second)
{
    auto* band = new QHBoxLayout;
    band->setSpacing(kBandSpacing);
    // The first group has stretch 1 and the second keeps its natural width, so only the first
    // grows with the window.
    band->addWidget(first, 1);
    // With a null second group the band holds one group; the constructor uses this for the bottom
    // band and adds the log column itself.
    if (second != nullptr)
        band->addWidget(second);
    return band;
}

} // namespace

ConfigPage::ConfigPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ConfigPage"));
    GroupBox8_ = new TriggerGroup(this);
    logFiles_ = new LogFileGroup(this);
    logMemory_ = new LogMemoryGroup(this);
    bGLC_Option_ = new QPushButton(QStringLiteral("Glancer Options"), this);
    bGLC_Option_->setObjectName(QStringLiteral("bGLC_Option"));
    // TabFocus lets the button take focus from Tab but not from a click.
    bGLC_Option_->setFocusPolicy(Qt::TabFocus);
    // Three bands, each as high as its tallest group, so that at the usual font the page fits
    // the window's 858 x 596 with every caption whole: the analog inputs beside the port, the
    // airflow range beside the triggers, the log files beside the logger's own logs.
    auto* logColumn = new QVBoxLayout;
    logColumn->addWidget(logMemory_);
    logColumn->addWidget(bGLC_Option_, 0, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(kBandSpacing);
    layout->addLayout(Band(buildAnalogGroup(), buildPortGroup()));
    layout->addLayout(Band(buildMafGroup(), GroupBox8_));
    auto* bottom = Band(logFiles_, nullptr);
    // The log column gets stretch 1 as well, so it and the log files share the spare width
    // equally.
    bottom->addLayout(logColumn, 1);
    layout->addLayout(bottom);
    // The trailing stretch takes the spare height, keeping the bands at the top at their natural
    // heights.
    layout->addStretch(1);
}

QWidget* ConfigPage::buildPortGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Communication"), this);
    auto* grid = new QGridLayout(box);
    cbAutoPort_ = new QCheckBox(QStringLiteral("Automatic"), box);
    cbAutoPort_->setObjectName(QStringLiteral("cbAutoPort"));
    // One step past the last port, so the up arrow reaches the change handler's wrap to 1.
    CSpinEdit1_ = makeSpinBox("CSpinEdit1", kPortBoxMin, kPortBoxMax + 1, box);
    // Arrows only: a typed number could name a port that is not there.
    CSpinEdit1_->findChild<QLineEdit*>()->setReadOnly(true);
    // Starts empty; setPortDeviceName fills it.
    portDevice_ = new QLabel(box);
    portDevice_->setObjectName(QStringLiteral("PortDeviceName"));
    cbAutoConnect_ = new QCheckBox(QStringLiteral("AutoConnect"), box);
    cbAutoConnect_->setObjectName(QStringLiteral("cbAutoConnect"));
    NumIO_FrameRate_ = makeSpinBox("NumIO_FrameRate", 0, 1000, box);
    Num_GraphSkip_ = makeSpinBox("Num_GraphSkip", 0, 1000, box);

    grid->addWidget(cbAutoPort_, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Port"), box), 1, 0);
    grid->addWidget(CSpinEdit1_, 1, 1);
    grid->addWidget(portDevice_, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Frames/Sec"), box), 3, 0);
    grid->addWidget(NumIO_FrameRate_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Graph Skip"), box), 4, 0);
    grid->addWidget(Num_GraphSkip_, 4, 1);
    grid->addWidget(cbAutoConnect_, 5, 0, 1, 2);
    // Below the group's own controls, so they keep their places.
    portCheck_ = new QPushButton(QStringLiteral("Port check"), box);
    portCheck_->setObjectName(QStringLiteral("btnPortCheck"));
    portCheck_->setFocusPolicy(Qt::TabFocus);
    grid->addWidget(portCheck_, 6, 0, 1, 2);

    // The check boxes report through clicked, which fires on user action but not on setChecked, so
    // showSettings needs no blocker for them.
    connect(cbAutoPort_, &QCheckBox::clicked, this, &ConfigPage::autoPortClicked);
    connect(cbAutoConnect_, &QCheckBox::clicked, this, &ConfigPage::autoConnectClicked);
    // valueChanged also fires on setValue, which is why showSettings blocks this box and the two
    // below.
    connect(CSpinEdit1_, &QSpinBox::valueChanged, this, &ConfigPage::portBoxChanged);
    // Both current values go out together, so the receiver always gets a full pair whichever box
    // changed.
    const auto rateOrSkip = [this] {
        emit frameRateOrSkipChanged(NumIO_FrameRate_->value(), Num_GraphSkip_->value());
    };
    connect(NumIO_FrameRate_, &QSpinBox::valueChanged, this, rateOrSkip);
    connect(Num_GraphSkip_, &QSpinBox::valueChanged, this, rateOrSkip);
    return box;
}

QWidget* ConfigPage::buildAnalogGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Analog Input Settings"), this);
    auto* grid = new QGridLayout(box);
    // Row 0 holds the column headings; input i sits on row i + 1.
    grid->addWidget(new QLabel(ToQString(kSmoothingColumnCaption), box), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Volts"), box), 0, 3);
    for (int i = 0; i < kAnalogInputCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        grid->addWidget(new QLabel(ToQString(SensorListLabel(i)), box), i + 1, 0);
        cbAnalog_[n] = new QComboBox(box);
        cbAnalog_[n]->setObjectName(QStringLiteral("cbAnalog%1").arg(i + 1));
        cbAnFilt_[n] = new QComboBox(box);
        cbAnFilt_[n]->setObjectName(QStringLiteral("cbAnFilt%1").arg(i + 1));
        // The smoothing choices are fixed and filled once here, whereas the sensor list is
        // refilled in showSettings because its items depend on the analog settings.
        for (std::string_view item : SmoothingItems())
            cbAnFilt_[n]->addItem(ToQString(item));
        nlAnalog_[n] = new NumericLabel(box);
        nlAnalog_[n]->setObjectName(QStringLiteral("nlAnalog%1").arg(i + 1));
        nlAnalog_[n]->setMinimumWidth(64);
        grid->addWidget(cbAnalog_[n], i + 1, 1);
        grid->addWidget(cbAnFilt_[n], i + 1, 2);
        grid->addWidget(nlAnalog_[n], i + 1, 3);
        // activated fires only on a user choice, not on setCurrentIndex, so showSettings does not
        // trigger a report.
        for (QComboBox* list : {cbAnalog_[n], cbAnFilt_[n]})
            connect(list, &QComboBox::activated, this, &ConfigPage::reportAnalogSelection);
    }
    cbAnalogWOTSpark_ = new QCheckBox(QStringLiteral("WOT Spark on the IAT channel"), box);
    cbAnalogWOTSpark_->setObjectName(QStringLiteral("cbAnalogWOTSpark"));
    adjust_ = new QPushButton(QStringLiteral("Adjust"), box);
    adjust_->setObjectName(QStringLiteral("btnAnalogAdjust"));
    adjust_->setFocusPolicy(Qt::TabFocus);
    // The check box spans the label and both list columns in the row after the last input, and
    // Adjust sits under the volts column.
    grid->addWidget(cbAnalogWOTSpark_, kAnalogInputCount + 1, 0, 1, 3);
    grid->addWidget(adjust_, kAnalogInputCount + 1, 3);
    // The empty fifth column takes the spare width, keeping the four used columns at their natural
    // widths on the left.
    grid->setColumnStretch(4, 1);
    connect(cbAnalogWOTSpark_, &QCheckBox::clicked, this, &ConfigPage::wotSparkClicked);
    return box;
}

QWidget* ConfigPage::buildMafGroup()
{
    auto* box = new QGroupBox(ToQString(kMafRangeCaption), this);
    box->setObjectName(QStringLiteral("MAFRangeRadioGroup"));
    auto* column = new QVBoxLayout(box);
    mafRange_ = new QButtonGroup(box);
    int index = 0;
    for (std::string_view item : MafRangeItems()) {
        auto* button = new QRadioButton(ToQString(item), box);
        // Each button's id is its position in MafRangeItems, so idClicked reports that index and
        // showSettings finds the button by mafRangeIndex.
        mafRange_->addButton(button, index++);
        column->addWidget(button);
    }
    connect(mafRange_, &QButtonGroup::idClicked, this, &ConfigPage::mafRangeClicked);
    return box;
}

void ConfigPage::reportAnalogSelection()
{
    std::array<int, 5> sensors{};
    std::array<int, 5> smoothing{};
    // Reads all five sensor and smoothing lists, so every report carries the full selection, not
    // just the list that changed.
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        sensors[i] = cbAnalog_[i]->currentIndex();
        smoothing[i] = cbAnFilt_[i]->currentIndex();
    }
    emit analogSelectChanged(sensors, smoothing);
}

void ConfigPage::showSettings(const Settings& settings)
{
    const QSignalBlocker blockPort(CSpinEdit1_);
    const QSignalBlocker blockRate(NumIO_FrameRate_);
    const QSignalBlocker blockSkip(Num_GraphSkip_);
    cbAutoPort_->setChecked(settings.comm.autoPort);
    // The stored port counts from 0 and the box from 1: port 0 shows as 1.
    CSpinEdit1_->setValue(settings.comm.port + 1);
    cbAutoConnect_->setChecked(settings.autoConnect);
    NumIO_FrameRate_->setValue(settings.comm.frameRate);
    Num_GraphSkip_->setValue(settings.comm.graphSkip);
    const AnalogConfig& analog = settings.analog;
    for (int i = 0; i < kAnalogInputCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // The list is refilled before its index is set, since the items it holds depend on the
        // analog settings being shown.
        fillList(cbAnalog_[n], SensorListItems(i, analog));
        cbAnalog_[n]->setCurrentIndex(analog.sensorType[n]);
        cbAnFilt_[n]->setCurrentIndex(analog.smoothing[n]);
    }
    // button() returns null for an id with no button, so an index outside the list leaves the
    // current choice checked.
    if (QAbstractButton* button = mafRange_->button(analog.mafRangeIndex))
        button->setChecked(true);
    cbAnalogWOTSpark_->setChecked(analog.wotSpark);
    GroupBox8_->showSettings(settings.triggers);
}

void ConfigPage::showVolts(const DataPage& page)
{
    for (std::size_t i = 0; i < nlAnalog_.size(); ++i) {
        // Input i reads the field i places after DataField::Analog1, taking the analog fields as
        // consecutive values; input 0 reads Analog1 and input 4 the fifth after it.
        const auto field = static_cast<DataField>(static_cast<std::size_t>(DataField::Analog1) + i);
        const std::string_view value = page.Field(field).Text();
        nlAnalog_[i]->setValueText(ToQString(value));
    }
}

void ConfigPage::setPortDeviceName(const QString& name)
{
    portDevice_->setText(name);
}

void ConfigPage::enablePortBox(bool enabled)
{
    if (CSpinEdit1_->isEnabled() != enabled)
        CSpinEdit1_->setEnabled(enabled);
}

} // namespace th
