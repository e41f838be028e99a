#pragma once

#include "frame/data_page.h"
#include "frame/status_flags.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QGridLayout;

namespace th {

class NumericLabel;

// The "Data" page: every numeric field, the block-learn cells and the status check boxes.
// It copies the texts the core prepared; it computes nothing.
class DataPageWidget : public QWidget {
    Q_OBJECT
public:
    explicit DataPageWidget(QWidget* parent = nullptr);

    void show(const DataPage& page, const StatusFlags& flags);
    NumericLabel* field(DataField field) const { return fields_[static_cast<std::size_t>(field)]; }
    QCheckBox* flagBox(StatusFlag flag) const { return flags_[static_cast<std::size_t>(flag)]; }

signals:
    void blockLearnCellDoubleClicked(int cell);

private:
    NumericLabel* makeField(const DataFieldDef& def, QWidget* parent);
    QWidget* buildValues();
    QWidget* buildCells();
    QWidget* buildFlags();
    QWidget* buildTuneFields();

    std::array<NumericLabel*, kDataFieldCount> fields_{};
    std::array<QCheckBox*, kStatusFlagCount> flags_{};
};

} // namespace th
