/*
 * Shows a second log loaded as a ghost beside the main run, with controls to align the two runs
 * and a table of values at compare cursors A and B. The constructor builds four control rows, the
 * table and a message line, then fills them once. Every action changes the shared RunCompare first
 * and then calls refresh, which redraws the ghost label, both marker lists and every table cell
 * from the core. The core, the chart model, the catalogue and the markers are held by reference,
 * so they must outlive the window. The chooser callable is only invoked when a file is asked for.
 */
#include "ui/record/compare_window.h"

#include "logfile/ghost_log.h"
#include "record/chart_model.h"
#include "record/compare_table.h"
#include "record/event_markers.h"
#include "ui/app/accessible_names.h"
#include "ui/app/file_chooser.h"
#include "ui/app/qt_text.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace th {

namespace {

// Upper limit of both alignment spin boxes, in seconds.
constexpr double kLongestRunSeconds = 1.0e6;
// One table row more than there are charts; refresh fills no more rows than this even if
// CompareTable returns more.
constexpr int kCompareTableRows = 1 + kChartCount;
constexpr int kCompareWindowWidth = 980;

// Builds an alignment box that accepts 0 to 1e6 seconds in millisecond steps of display. The
// caller must still add it to a layout.
QDoubleSpinBox* SecondsBox(QWidget& parent, const QString& name)
{
    auto* box = new QDoubleSpinBox(&parent);
    box->setObjectName(name);
    box->setRange(0.0, kLongestRunSeconds);
    box->setDecimals(3);
    box->setSuffix(QStringLiteral(" s"));
    return box;
}

// A run's markers as choices, each holding its record; the choice made is kept while it is
// still there.
void ShowMarkerChoices(QComboBox& box, const std::vector<EventMarker>& markers)
{
    // Each entry reads as the record number, three spaces, then the marker label, for example "120
    // Start".
    QStringList texts;
    for (const EventMarker& marker : markers)
        texts << QStringLiteral("%1   %2").arg(marker.record).arg(ToQString(MarkerLabel(marker)));
    QStringList shown;
    for (int i = 0; i < box.count(); ++i)
        shown << box.itemText(i);
    // When the list already matches, the box is left alone, so the user's choice and the open
    // popup survive the frequent refresh calls.
    if (shown == texts)
        return;
    // The choice is remembered by its text. After a rebuild, findText gives -1 when that entry is
    // gone, and max clamps it to 0, the first entry.
    const QString chosen = box.currentText();
    box.clear();
    for (std::size_t i = 0; i < markers.size(); ++i)
        box.addItem(texts[static_cast<qsizetype>(i)], QVariant::fromValue(markers[i].record));
    box.setCurrentIndex(std::max(0, box.findText(chosen)));
}

} // namespace

// Qt::Tool makes a separate tool window over the parent rather than a child widget inside it.
CompareWindow::CompareWindow(RunCompare& compare, const ChartModel& charts,
    const ChannelCatalogue& catalogue, const EventMarkers& markers, Chooser chooser,
    QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , compare_(compare)
    , charts_(charts)
    , catalogue_(catalogue)
    , markers_(markers)
    , chooser_(std::move(chooser))
{
    setObjectName(QStringLiteral("frmCompareRuns"));
    setWindowTitle(tr("Compare runs"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildGhostRow());
    layout->addWidget(buildAlignRow());
    layout->addWidget(buildMarkerRow());
    layout->addWidget(buildCursorRow());
    // The table is built before it is added because buildTable assigns table_ instead of returning
    // a widget.
    buildTable();
    layout->addWidget(table_, 1);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lblCompareMessage"));
    message_->setWordWrap(true);
    layout->addWidget(message_);
    // Called after every control exists, so all of them are reached.
    NameUnnamedControls(*this);
    // This first fill needs every widget that refresh touches (ghostLabel_, the two marker boxes
    // and table_) to exist already.
    refresh();
    // Wide enough for all eight columns of numbers at once.
    resize(kCompareWindowWidth, sizeHint().height());
}

// The row must already have its layout set: the button is added through row.layout(), which the
// row builders create before their first call.
QPushButton* CompareWindow::addButton(QWidget& row, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, &row);
    button->setObjectName(name);
    row.layout()->addWidget(button);
    return button;
}

QWidget* CompareWindow::buildGhostRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(addButton(*row, QStringLiteral("btnLoadGhost"), tr("Load ghost...")),
        &QPushButton::clicked, this, &CompareWindow::chooseGhost);
    connect(addButton(*row, QStringLiteral("btnClearGhost"), tr("Clear ghost")),
        &QPushButton::clicked, this, [this] {
            // The message is cleared along with the ghost so that a load message does not outlive
            // the ghost it described.
            compare_.ClearGhost();
            message_->clear();
            refresh();
        });
    ghostLabel_ = new QLabel(row);
    ghostLabel_->setObjectName(QStringLiteral("lblGhostRun"));
    layout->addWidget(ghostLabel_, 1);
    return row;
}

QWidget* CompareWindow::buildAlignRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Main run at"), row));
    // Both boxes only feed alignOnChosenTimes; editing them changes nothing in the core until
    // Align is pressed.
    mainTime_ = SecondsBox(*row, QStringLiteral("sbAlignMain"));
    layout->addWidget(mainTime_);
    layout->addWidget(new QLabel(tr("beside ghost at"), row));
    ghostTime_ = SecondsBox(*row, QStringLiteral("sbAlignGhost"));
    layout->addWidget(ghostTime_);
    connect(addButton(*row, QStringLiteral("btnAlign"), tr("Align")), &QPushButton::clicked, this,
        &CompareWindow::alignOnChosenTimes);
    connect(addButton(*row, QStringLiteral("btnAlignZero"), tr("Align on time zero")),
        &QPushButton::clicked, this, &CompareWindow::alignOnTimeZero);
    layout->addStretch(1);
    return row;
}

QWidget* CompareWindow::buildMarkerRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Main run's marker"), row));
    mainMarker_ = new QComboBox(row);
    mainMarker_->setObjectName(QStringLiteral("cbMainMarker"));
    layout->addWidget(mainMarker_, 1);
    layout->addWidget(new QLabel(tr("beside ghost's marker"), row));
    ghostMarker_ = new QComboBox(row);
    ghostMarker_->setObjectName(QStringLiteral("cbGhostMarker"));
    layout->addWidget(ghostMarker_, 1);
    connect(addButton(*row, QStringLiteral("btnAlignMarkers"), tr("Align on markers")),
        &QPushButton::clicked, this, &CompareWindow::alignOnMarkers);
    return row;
}

QWidget* CompareWindow::buildCursorRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(addButton(*row, QStringLiteral("btnCursorA"), tr("A at the review cursor")),
        &QPushButton::clicked, this, [this] { setCursorAtReview(CompareCursor::A); });
    connect(addButton(*row, QStringLiteral("btnCursorB"), tr("B at the review cursor")),
        &QPushButton::clicked, this, [this] { setCursorAtReview(CompareCursor::B); });
    connect(addButton(*row, QStringLiteral("btnClearCursors"), tr("Clear A and B")),
        &QPushButton::clicked, this, [this] {
            compare_.ClearCursors();
            refresh();
        });
    layout->addStretch(1);
    return row;
}

void CompareWindow::buildTable()
{
    // The column count comes from the core's titles, so the table widens whenever that list does.
    const auto& titles = CompareColumnTitles();
    table_ = new QTableWidget(kCompareTableRows, static_cast<int>(titles.size()), this);
    table_->setObjectName(QStringLiteral("tblCompare"));
    // The table is read-only; refresh is its only writer.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (std::size_t c = 0; c < titles.size(); ++c)
        table_->setHorizontalHeaderItem(
            static_cast<int>(c), new QTableWidgetItem(ToQString(titles[c])));
    // Every header item and cell gets an item here so that refresh can call setText on them
    // without a null check. Cells are right-aligned so the digits line up.
    for (int r = 0; r < kCompareTableRows; ++r) {
        table_->setVerticalHeaderItem(r, new QTableWidgetItem);
        for (int c = 0; c < table_->columnCount(); ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    // Columns take the width of their contents, which the fixed window width allows for.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void CompareWindow::chooseGhost()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = tr("Load a ghost run");
    request.types = {{tr("Log files (*.dat)"), QStringLiteral("*.dat"), QStringLiteral("dat")},
        {tr("All files (*)"), QStringLiteral("*"), QString()}};
    // The chooser is fetched when the button is pressed. A cancelled dialog gives an empty
    // optional, and nothing happens.
    chooser_().choose(*this, request, [this](std::optional<FileChoice> choice) {
        if (choice)
            loadGhost(choice->path);
    });
}

void CompareWindow::loadGhost(const QString& path)
{
    // The core reports both the outcome and a message. The message is shown whether the load
    // worked or not.
    const GhostLoad load = LoadGhostLog(ToFsPath(path), compare_);
    message_->setText(ToQString(load.message));
    if (load.loaded) {
        // After a successful load the time boxes go back to zero, so they do not show times chosen
        // for the previous ghost.
        mainTime_->setValue(0.0);
        ghostTime_->setValue(0.0);
    }
    refresh();
}

void CompareWindow::alignOnChosenTimes()
{
    // The boxes' values go straight to the core. For example, main 12.5 and ghost 10.0 call
    // AlignOn(12.5, 10.0).
    compare_.AlignOn(mainTime_->value(), ghostTime_->value());
    refresh();
}

void CompareWindow::alignOnTimeZero()
{
    // The boxes are zeroed first so they agree with the zero alignment the core is about to make.
    mainTime_->setValue(0.0);
    ghostTime_->setValue(0.0);
    compare_.AlignOnTimeZero();
    refresh();
}

void CompareWindow::alignOnMarkers()
{
    // Refreshing first rebuilds both lists from the markers as they are now, so the records read
    // below match markers that still exist.
    refresh(); // the lists as the runs' markers stand now
    if (mainMarker_->count() == 0 || ghostMarker_->count() == 0) {
        message_->setText(tr("Each run needs a marker to align on."));
        return;
    }
    // These are the records stored as item data by ShowMarkerChoices.
    const auto mainRecord = mainMarker_->currentData().value<std::uint32_t>();
    const auto ghostRecord = ghostMarker_->currentData().value<std::uint32_t>();
    // When the core refuses the records, the boxes, the message and the table stay as they were.
    if (!compare_.AlignOnRecords(mainRecord, ghostRecord))
        return;
    // The time boxes take the anchors the core computed from the markers, so they show the times
    // the runs are now aligned on.
    mainTime_->setValue(compare_.MainAnchor());
    ghostTime_->setValue(compare_.GhostAnchor());
    message_->clear();
    refresh();
}

void CompareWindow::setCursorAtReview(CompareCursor which)
{
    // Without an active chart cursor there is no index to copy, so the user is told instead.
    if (!charts_.Cursor().Enabled()) {
        message_->setText(tr("Place the review cursor on the charts first."));
        return;
    }
    // A and B take the chart cursor's index, not a time.
    compare_.SetCursor(which, charts_.Cursor().ReviewIndex());
    message_->clear();
    refresh();
}

void CompareWindow::refresh()
{
    // The label shows either the ghost's name and frame count, or that no ghost is loaded.
    ghostLabel_->setText(compare_.HasGhost() ? tr("Ghost: %1, %2 frames")
                                                   .arg(ToQString(compare_.GhostName()))
                                                   .arg(compare_.Ghost().Count())
                                             : tr("No ghost run loaded"));
    ShowMarkerChoices(*mainMarker_, markers_.Markers());
    // The ghost's list comes from the compare core, not from the main run's markers.
    ShowMarkerChoices(*ghostMarker_, compare_.GhostMarkers());
    const auto rows = CompareTable(compare_, catalogue_, charts_.Channels().Channels());
    // The loop stops at whichever is shorter, the table's fixed rows or the rows returned. Each
    // row's name goes to its vertical header.
    for (int r = 0; r < kCompareTableRows && r < static_cast<int>(rows.size()); ++r) {
        const CompareRow& row = rows[static_cast<std::size_t>(r)];
        table_->verticalHeaderItem(r)->setText(ToQString(row.name));
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            table_->item(r, static_cast<int>(c))->setText(ToQString(row.cells[c]));
    }
}

void CompareWindow::showEvent(QShowEvent* event)
{
    // The data may have changed while the window was hidden, so it is refreshed before it shows.
    refresh();
    QWidget::showEvent(event);
}

} // namespace th
