/*
 * Builds the help page: a scrolling group of word-wrapped shortcut lines above a row of three
 * buttons. The lines come from a fixed text table, one label each. The Ctrl-B label is kept so its
 * tooltip can show the barometer value set later through setBarometerHint. The about and reflash
 * buttons are only made here and handed out through accessors for others to connect.
 */
#include "ui/app/help_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace th {

namespace {

const char* const kShortcutTexts[] = {
    "F1 - This help Screen",
    "F2 - Trouble code display page",
    "F3 - Config and Download.  Set the communication parameters.  Load and Save LogFiles.  "
    "Configure Logging , QuickSave",
    "F4 - Selects the display screen (Graphical, Data, Gauges), and switches between these 3",
    "F5 - Quick-Save a log that has been recorded but not saved.  Set default filename and "
    "comment on the F3 page, Q button",
    "F8 - Connects to the Tallyhawk, and enables Monitor Mode",
    "F9   - Changes the data displayed in Graphical Chart 1 or Gauge 1 depending on which page "
    "is displayed",
    "F10 - Changes the data displayed in Graphical Chart 2 or Gauge 2 depending on which page "
    "is displayed",
    "F11 - Changes the data displayed in Graphical Chart 3 or Gauge 3 depending on which page "
    "is displayed",
    "F12 - Changes the data displayed in Graphical Chart 4 or Gauge 4 depending on which page "
    "is displayed",
    "ESC - Stops Monitoring or Recording and enables Review Mode",
    "SPACE - Starts Recording if Tallyhawk is Monitoring,  Stops Recording if Tallyhawk is "
    "Recording",
    "Ctrl-B - Read MAP sensor to set Barometric Pressure (engine off, TK monitoring)  Hold "
    "mouse *here* to see current setting.",
    "Alt-X Exit this program",
    "C - moves review cursor to center of the Graph display    Z - Sets the timestamp to zero "
    "at the current review cursor position",
    "Left Arrow -- Right Arrow moves the review cursor to the left or right",
    "PgUP and PgDN move the graph view thru the log data.  Home moves to the beginning, End "
    "moves to the end.",
    "Glancer Options:  This button opens a window to allow selection of optional displays on a "
    "Glancer that is",
    "that is conencted to the GLC terminal of the connection unit.  The options are sent to the "
    "TK when connected.",
    "Adjust:  adjustments for small offsets to the analog inputs as well as ECM voltage "
    "reference and Converter slip calculation",
};

// Index in kShortcutTexts of the Ctrl-B line, the thirteenth entry. The table must keep at least
// thirteen entries so that ctrlBLine_ is set before the constructor's setBarometerHint call uses
// it.
constexpr int kCtrlBLine = 12;

} // namespace

HelpPage::HelpPage(QWidget* parent)
    : QWidget(parent)
{
    // Made without a parent; setWidget on the scroll area below takes ownership of it.
    auto* group = new QGroupBox(QStringLiteral("Keyboard Shortcuts"));
    auto* lines = new QVBoxLayout(group);
    lines->setSpacing(6);
    int index = 0;
    for (const char* text : kShortcutTexts) {
        auto* label = new QLabel(QString::fromLatin1(text), group);
        label->setWordWrap(true);
        lines->addWidget(label);
        // Post-increment compares each label's own index before moving to the next.
        if (index++ == kCtrlBLine)
            ctrlBLine_ = label;
    }
    // The stretch keeps the lines packed at the top when the group is taller than they need.
    lines->addStretch();

    btnAbout_ = new QPushButton(QStringLiteral("About TKC"), this);
    btnAbout_->setObjectName(QStringLiteral("btnAbout"));
    btnCheckUpdate_ = new QPushButton(QStringLiteral("Update TKC"), this);
    btnCheckUpdate_->setObjectName(QStringLiteral("btnCheckUpdate"));
    btnReflash_ = new QPushButton(QStringLiteral("Reflash TK"), this);
    btnReflash_->setObjectName(QStringLiteral("btnReruzedAD"));
    btnReflash_->setToolTip(QStringLiteral("Send new software to TK"));

    // Made without a parent; addLayout below adopts it.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAbout_);
    buttons->addWidget(btnCheckUpdate_);
    buttons->addWidget(btnReflash_);
    buttons->addStretch();

    // The wrapped texts need more height than the page has: let them scroll.
    auto* scroll = new QScrollArea(this);
    // With widgetResizable the group is stretched to the viewport's width, so the labels wrap to
    // it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(group);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the scroll area all spare height, leaving the button row at its
    // natural height.
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    // A default hint stands until a measured value is set.
    setBarometerHint(QStringLiteral("101.3KPA"));
}

void HelpPage::setBarometerHint(const QString& hint)
{
    // Refreshed every third tick; setting a tip sends the line a change event even when equal.
    if (ctrlBLine_->toolTip() != hint)
        ctrlBLine_->setToolTip(hint);
}

} // namespace th
