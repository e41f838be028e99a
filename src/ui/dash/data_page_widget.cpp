/*
 * Builds the data page from the field and flag definition tables and refreshes it from each
 * decoded frame. Four groups sit in a grid: engine values across the top, block-learn cells and
 * status lamps side by side, and tune fields below. Each label is stored in fields_ at its
 * DataField index and each lamp in flags_ at its flag index, so show can walk both arrays in
 * order. Each builder takes a contiguous range of the field table, marked by the constants below.
 */
#include "ui/dash/data_page_widget.h"

#include "ui/app/qt_text.h"
#include "widgets/numeric_label.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace th {

namespace {

// show dereferences every non-analog entry of fields_, so these ranges must leave no field index
// without a label.
constexpr auto kFirstCell = static_cast<std::size_t>(DataField::BlmCell0);
constexpr auto kLastCell = static_cast<std::size_t>(DataField::BlmCell15);
constexpr auto kFirstAnalog = static_cast<std::size_t>(DataField::Analog1);
constexpr auto kLastAnalog = static_cast<std::size_t>(DataField::Analog5);
constexpr auto kFirstTune = static_cast<std::size_t>(DataField::TtCorrection);
// Engine values fill columns of nine: indices 0 to 8 go in column 0, and index 9 starts column 1.
constexpr int kValueRows = 9;
// Tight margins and spacing: at the usual font the page fits the window's 858 x 596.
constexpr int kPageMargin = 4;
constexpr int kPageSpacing = 3;
constexpr int kGroupMargin = 5;

QGridLayout* TightGrid(QWidget* box)
{
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(kGroupMargin, kGroupMargin, kGroupMargin, kGroupMargin);
    return grid;
}

} // namespace

DataPageWidget::DataPageWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DataPage"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(kPageSpacing);
    layout->addWidget(buildValues(), 0, 0, 1, 2);
    layout->addWidget(buildCells(), 1, 0);
    layout->addWidget(buildFlags(), 1, 1);
    layout->addWidget(buildTuneFields(), 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
}

NumericLabel* DataPageWidget::makeField(const DataFieldDef& def, QWidget* parent)
{
    auto* label = new NumericLabel(parent);
    label->setObjectName(ToQString(def.objectName));
    label->setCaption(ToQString(def.caption));
    label->setUnit(ToQString(def.unit));
    fields_[static_cast<std::size_t>(def.field)] = label;
    return label;
}

QWidget* DataPageWidget::buildValues()
{
    auto* box = new QGroupBox(QStringLiteral("Engine"), this);
    auto* grid = TightGrid(box);
    grid->setVerticalSpacing(1);
    const auto defs = DataFieldDefs();
    std::vector<std::vector<NumericLabel*>> columns;
    int index = 0;
    for (std::size_t i = 0; i < kFirstCell; ++i, ++index) {
        NumericLabel* label = makeField(defs[i], box);
        label->setColumnWidths(90, 58, 34);
        // Example: index 10 lands in row 1, column 1.
        grid->addWidget(label, index % kValueRows, index / kValueRows);
        // The resize only grows when the index crosses a multiple of nine, so back() is always the
        // column just placed into.
        columns.resize(static_cast<std::size_t>(index / kValueRows + 1));
        columns.back().push_back(label);
    }
    for (const auto& column : columns)
        NumericLabel::AlignCaptions(column);
    return box;
}

QWidget* DataPageWidget::buildCells()
{
    auto* box = new QGroupBox(QStringLiteral("Block Learn"), this);
    auto* grid = TightGrid(box);
    grid->setSpacing(3);
    const auto defs = DataFieldDefs();
    for (std::size_t i = kFirstCell; i <= kLastCell; ++i) {
        // Cells are numbered from 0 and placed four to a row: cell 6 goes to row 1, column 2.
        const int cell = static_cast<int>(i - kFirstCell);
        NumericLabel* label = makeField(defs[i], box);
        label->setToolTip(QStringLiteral("Cell %1").arg(cell));
        // cell is captured by value, so each label's double-click emits its own index.
        connect(label, &NumericLabel::doubleClicked, this,
            [this, cell] { emit blockLearnCellDoubleClicked(cell); });
        grid->addWidget(label, cell / 4, cell % 4);
    }
    // The analog volts belong to the configuration page; these stay hidden.
    for (std::size_t i = kFirstAnalog; i <= kLastAnalog; ++i)
        makeField(defs[i], box)->hide();
    return box;
}

QWidget* DataPageWidget::buildFlags()
{
    auto* box = new QGroupBox(QStringLiteral("Status"), this);
    auto* grid = TightGrid(box);
    grid->setVerticalSpacing(2);
    int index = 0;
    for (const StatusFlagDef& def : StatusFlagDefs()) {
        auto* check = new QCheckBox(ToQString(def.caption), box);
        check->setObjectName(ToQString(def.checkBox));
        // A lamp, not a control: the frame sets it.
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        check->setFocusPolicy(Qt::NoFocus);
        flags_[static_cast<std::size_t>(def.flag)] = check;
        // Lamps fill columns of six: the flag at index 7 goes to row 1, column 1.
        grid->addWidget(check, index % 6, index / 6);
        ++index;
    }
    return box;
}

QWidget* DataPageWidget::buildTuneFields()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto defs = DataFieldDefs();
    constexpr int kColumns = 4;
    std::array<std::vector<NumericLabel*>, kColumns> columns;
    int index = 0;
    // Tune fields fill rows of four from left to right: index 5 goes to row 1, column 1, and joins
    // column list 1 for caption alignment.
    for (std::size_t i = kFirstTune; i < kDataFieldCount; ++i, ++index) {
        NumericLabel* label = makeField(defs[i], box);
        label->setColumnWidths(88, 62, 20);
        grid->addWidget(label, index / kColumns, index % kColumns);
        columns[static_cast<std::size_t>(index % kColumns)].push_back(label);
    }
    for (const auto& column : columns)
        NumericLabel::AlignCaptions(column);
    return box;
}

void DataPageWidget::show(const DataPage& page, const StatusFlags& flags)
{
    const auto states = page.Fields();
    for (std::size_t i = 0; i < kDataFieldCount; ++i) {
        const DataFieldState& state = states[i];
        NumericLabel* label = fields_[i];
        // Analog labels stay hidden whatever their state says.
        if (i >= kFirstAnalog && i <= kLastAnalog)
            continue;
        label->setVisible(state.visible);
        // A hidden field keeps its old text until it becomes visible and is written again.
        if (!state.visible)
            continue;
        label->setValueText(ToQString(state.Text()));
        // The caption can differ from frame to frame, so it is compared first and set only when it
        // changed; the unit is set every time.
        if (label->caption() != ToQString(state.caption))
            label->setCaption(ToQString(state.caption));
        label->setUnit(ToQString(state.unit));
        // Only block-learn cells are tinted: yellow when highlighted, otherwise the palette's
        // button colour.
        if (i >= kFirstCell && i <= kLastCell)
            label->setValueBackground(
                state.highlighted ? QColor(Qt::yellow) : palette().color(QPalette::Button));
    }
    // Each lamp follows the matching entry of flags.on.
    for (std::size_t i = 0; i < kStatusFlagCount; ++i)
        flags_[i]->setChecked(flags.on[i]);
}

} // namespace th
