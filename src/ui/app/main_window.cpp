#include "ui/app/main_window.h"

#include "ui/app/fitted_scroll_area.h"
#include "ui/app/help_page.h"
#include "ui/app/side_tab_style.h"
#include "ui/link/link_indicator_panel.h"
#include "widgets/accessible_widgets.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace th {

namespace {

const char* const kPageCaptions[MainWindow::kPageCount] = {
    "Gauge",
    "Graph",
    "Data",
    " F3  Config and Download",
    "F2 TroubleCodes",
    "F1 Help",
};
constexpr int kPanelWidths[4] = {125, 200, 225, 200};
// The longest texts the panels show, but for file names: a larger font widens the panels.
const char* const kPanelSamples[4] = {
    "Connect", "000 Frames/Sec ", "Recording:   100000 Frames", " Review Frame# 100000 of 100000"};
constexpr int kPanelMargin = 8;
// What a screen reader calls the text panels.
const char* const kPanelCaptions[4] = {"Link", "Frame rate", "Log", "Review position"};
constexpr QSize kClientSize(858, 596);

QPushButton* makeButton(const char* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Reached by Tab, never by a click: after a click Space still belongs to the window's own
    // handler.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // Before any widget tells the accessibility bridge of itself: an interface Qt made by then
    // would be kept in place of ours.
    InstallAccessibleWidgets();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Tallyhawk Console"));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildTopBar());
    buildPages();
    layout->addWidget(pages_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    exitButton_ = makeButton("Exit", "Button1", central);
    bottom->addWidget(exitButton_);
    layout->addLayout(bottom);
    scroll_ = new FittedScrollArea(central, this);
    setCentralWidget(scroll_);
    buildStatusBar();

    fitToContents();
    centreOnScreen();
}

QWidget* MainWindow::buildTopBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    reviewButton_ = makeButton("(ESC) Review", "SpeedButton4", bar);
    monitorButton_ = makeButton("(F8) Monitor", "SpeedButton2", bar);
    recordButton_ = makeButton("(Space) Record", "Button3", bar);
    tuneButton_ = makeButton("Tune", "btnTune", bar);
    tuneButton_->hide();
    // The polling tick sets both; in Idle neither is pressed. They stand side by side as one
    // pair, but in no button group: Tab would pass over all of a group but one.
    for (QPushButton* button : {reviewButton_, monitorButton_})
        button->setCheckable(true);
    for (QPushButton* button : {reviewButton_, monitorButton_, recordButton_, tuneButton_})
        row->addWidget(button);
    row->addStretch();
    auto* logo = new QLabel(QStringLiteral("TALLYHAWK"), bar);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setStyleSheet(QStringLiteral(
        "font: bold italic 18pt; color: #8a1c1c; padding: 0 8px; letter-spacing: 2px;"));
    row->addWidget(logo);
    return bar;
}

void MainWindow::buildPages()
{
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->setTabPosition(QTabWidget::West);
    pages_->setFocusPolicy(Qt::NoFocus);
    pages_->tabBar()->setStyle(new SideTabStyle(pages_->tabBar()->style()->name()));
    for (int i = 0; i < kPageCount; ++i) {
        QWidget* page
            = i == HelpPageIndex ? (helpPage_ = new HelpPage(pages_)) : new QWidget(pages_);
        pages_->addTab(page, QString::fromLatin1(kPageCaptions[i]));
    }
}

void MainWindow::setPage(int index, QWidget* page)
{
    const int current = pages_->currentIndex();
    QWidget* old = pages_->widget(index);
    pages_->removeTab(index);
    pages_->insertTab(index, page, QString::fromLatin1(kPageCaptions[index]));
    delete old;
    pages_->setCurrentIndex(current);
    fitToContents();
}

// The pages fill their lists and texts after the window is built; each change that asks for
// a new layout fits the window again, so a larger font never leaves a page squeezed.
bool MainWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        fitToContents();
    return handled;
}

// Not resizable by its border, and of the layout's size at the usual font; a larger system font
// makes it larger rather than cutting its texts, up to the screen's available area: past that
// the pages scroll.
void MainWindow::fitToContents()
{
    if (scroll_ == nullptr)
        return; // still being built
    const QSize size = scroll_->fittedWindowSize(
        kClientSize.expandedTo(minimumSizeHint()), AvailableWindowArea(*this));
    if (size != minimumSize() || size != maximumSize()) {
        setFixedSize(size);
        MoveIntoScreen(*this);
    }
}

void MainWindow::buildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    linkPanel_ = new LinkIndicatorPanel(bar);
    linkPanel_->setFixedWidth(std::max(kPanelWidths[0], linkPanel_->textWidth() + kPanelMargin));
    bar->addWidget(linkPanel_);
    for (int i = 1; i < 4; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        QFont bold = panels_[i]->font();
        bold.setBold(true);
        panels_[i]->setFont(bold);
        const int needed = QFontMetrics(bold).horizontalAdvance(QLatin1String(kPanelSamples[i]));
        panels_[i]->setFixedWidth(std::max(kPanelWidths[i], needed + kPanelMargin));
        bar->addWidget(panels_[i]);
    }
    setStatusBar(bar);
    setStatusText(1, QStringLiteral("0 Frames/Sec"));
    setStatusText(2, QStringLiteral("No Log File Loaded"));
    // Panels of a fixed size take a new text without laying the whole window out again, which
    // the frame rate's text would otherwise cost about once a second.
    const int height = panels_[1]->sizeHint().height();
    for (int i = 1; i < 4; ++i)
        panels_[i]->setFixedHeight(height);
}

void MainWindow::setStatusText(int panel, const QString& text)
{
    if (panel == 0)
        return; // panel 0 is drawn from the link indicator
    if (panelTexts_[panel] != text) {
        panelTexts_[panel] = text;
        showPanelText(*panels_[panel], text);
    }
    announcer_.offer(*panels_[panel], QLatin1String(kPanelCaptions[panel]), text);
}

// A text wider than its panel (why F8 found no logger, say) is cut with an ellipsis; the whole
// of it is the tooltip and what a screen reader reads.
void MainWindow::showPanelText(QLabel& panel, const QString& text)
{
    const QString shown = panel.fontMetrics().elidedText(
        text, Qt::ElideRight, panel.contentsRect().width() - panel.margin() * 2);
    panel.setText(shown);
    const QString whole = shown == text ? QString() : text;
    if (panel.toolTip() != whole) {
        panel.setToolTip(whole);
        panel.setAccessibleDescription(whole);
    }
}

QString MainWindow::statusText(int panel) const
{
    return panel == 0 ? linkPanel_->text() : panelTexts_[panel];
}

void MainWindow::centreOnScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->setAccepted(!closeGate_ || closeGate_());
}

} // namespace th
