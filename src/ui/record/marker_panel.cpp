/*
 * Holds a list of the log's markers, a text box, a Remove button and a CSV check box. The panel
 * turns user actions into signals rather than changing markers itself. records_ runs parallel to
 * the list rows, so a row number maps to its marker's record for jumpTo. newMarker_ tells
 * textReturned whether Enter names the marker just set (index -1) or the selected row. showMarkers
 * rebuilds everything, and beginNewText and leaveText start and end a text entry.
 */
#include "ui/record/marker_panel.h"

#include "record/event_markers.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace th {

namespace {

constexpr int kMarkerPanelWidth = 200;

} // namespace

MarkerPanel::MarkerPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MarkerPanel"));
    // Fixed width, so the charts take all the remaining space in the page.
    setFixedWidth(kMarkerPanelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Markers (M)"), this);
    layout->addWidget(caption);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("MarkerList"));
    list_->setAccessibleName(QStringLiteral("Markers"));
    caption->setBuddy(list_);
    layout->addWidget(list_, 1);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("MarkerText"));
    text_->setAccessibleName(QStringLiteral("Marker text"));
    text_->setPlaceholderText(QStringLiteral("Marker text, Enter"));
    // Text is limited to 80 characters.
    text_->setMaxLength(80);
    // Every key typed here is text: Space is a space, not Record.
    text_->setProperty("keysOwned", true);
    // The filter catches Esc in the text box (see eventFilter).
    text_->installEventFilter(this);
    layout->addWidget(text_);
    remove_ = new QPushButton(QStringLiteral("Remove"), this);
    remove_->setObjectName(QStringLiteral("MarkerRemove"));
    layout->addWidget(remove_);
    exportEvents_ = new QCheckBox(QStringLiteral("Event column in CSV"), this);
    exportEvents_->setObjectName(QStringLiteral("cbExportEvents"));
    layout->addWidget(exportEvents_);
    // Choosing another row empties the box so old text is not given to it, unless text for a newly
    // set marker is being typed.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && !newMarker_)
            text_->setText(QString());
    });
    // A click and an activation, such as Enter on a row, both jump to that row's marker.
    connect(list_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { rowClicked(list_->row(item)); });
    connect(list_, &QListWidget::itemActivated, this,
        [this](QListWidgetItem* item) { rowClicked(list_->row(item)); });
    connect(text_, &QLineEdit::returnPressed, this, &MarkerPanel::textReturned);
    connect(remove_, &QPushButton::clicked, this, [this] {
        // Nothing is emitted while no row is selected.
        if (const int row = list_->currentRow(); row >= 0)
            emit removeRequested(row);
    });
}

void MarkerPanel::showMarkers(const EventMarkers& markers, float timeOrigin)
{
    // With signals blocked, clearing and reselecting do not fire currentRowChanged, which would
    // otherwise empty the text box.
    const QSignalBlocker quiet(list_);
    const int row = list_->currentRow();
    list_->clear();
    records_.clear();
    for (const EventMarker& marker : markers.Markers()) {
        list_->addItem(QString::fromStdString(MarkerRowText(marker, timeOrigin)));
        records_.push_back(marker.record);
    }
    // The selection is restored by row number, not by record. After a removal, the same row may
    // hold a different marker.
    if (row >= 0 && row < list_->count())
        list_->setCurrentRow(row);
    // Remove is enabled only while there are markers.
    remove_->setEnabled(list_->count() > 0);
}

void MarkerPanel::beginNewText()
{
    newMarker_ = true;
    text_->clear();
    text_->setPlaceholderText(QStringLiteral("Text of the new marker, Enter"));
    text_->setFocus(Qt::ShortcutFocusReason);
}

void MarkerPanel::rowClicked(int row)
{
    // Rows outside records_ are ignored, which covers -1 from list_->row when the item was not
    // found.
    if (row < 0 || row >= static_cast<int>(records_.size()))
        return;
    emit jumpTo(records_[static_cast<std::size_t>(row)]);
}

void MarkerPanel::textReturned()
{
    // With no new marker and no selected row, index is -1, nothing is emitted, and the box is
    // still emptied.
    const int index = newMarker_ ? -1 : list_->currentRow();
    if (newMarker_ || index >= 0)
        emit textEntered(index, text_->text());
    leaveText();
}

void MarkerPanel::leaveText()
{
    newMarker_ = false;
    text_->clear();
    text_->setPlaceholderText(QStringLiteral("Marker text, Enter"));
    text_->clearFocus();
}

bool MarkerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Esc ends text entry and is consumed, so nothing else sees it. Other keys and objects go to
    // the default handling.
    if (watched == text_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        leaveText();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace th
