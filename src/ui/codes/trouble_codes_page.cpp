/*
 * Shows the trouble-code list as a read-only table with one column and a Clear Codes button below
 * it. The constructor creates an item for every row up front, so show and row can index the items
 * directly. show compares each incoming row with a cached copy in shown_ and writes only the rows
 * whose text changed.
 */
#include "ui/codes/trouble_codes_page.h"

#include "ui/app/qt_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace th {

TroubleCodesPage::TroubleCodesPage(QWidget* parent)
    : QWidget(parent)
{
    auto* box = new QGroupBox(QStringLiteral("Trouble Codes"), this);
    grid_ = new QTableWidget(kTroubleCodeRows, 1, box);
    grid_->setObjectName(QStringLiteral("DTC_StringGrid"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->setShowGrid(false);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->setEnabled(false);
    // Disabled, yet the codes must read clearly.
    QPalette palette = grid_->palette();
    // Copying the active text colour into the disabled group makes the disabled table draw its
    // text as an enabled one would.
    palette.setColor(
        QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    grid_->setPalette(palette);
    // show and row call item(i, 0) without a null check, so every row needs its item from this
    // loop.
    for (int i = 0; i < kTroubleCodeRows; ++i)
        grid_->setItem(i, 0, new QTableWidgetItem);

    clearButton_ = new QPushButton(QStringLiteral("Clear Codes"), box);
    clearButton_->setObjectName(QStringLiteral("btnClearCodes"));
    clearButton_->setFocusPolicy(Qt::TabFocus);

    auto* inner = new QVBoxLayout(box);
    inner->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearButton_);
    buttons->addStretch();
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
}

void TroubleCodesPage::show(const TroubleCodeView& view)
{
    for (int i = 0; i < kTroubleCodeRows; ++i) {
        const std::string_view row = view.rows[static_cast<std::size_t>(i)];
        std::string& shown = shown_[static_cast<std::size_t>(i)];
        // shown_ starts as empty strings, matching the empty items, so the first show writes only
        // rows that have text.
        if (shown == row)
            continue;
        shown.assign(row);
        grid_->item(i, 0)->setText(ToQString(row));
    }
}

// There is no range check: index must lie in [0, kTroubleCodeRows).
QString TroubleCodesPage::row(int index) const
{
    return grid_->item(index, 0)->text();
}

} // namespace th
